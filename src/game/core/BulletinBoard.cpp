/*
 * Gives access to the current board, falling back to an empty one when null is set.
 */
#include "game/core/BulletinBoard.h"

namespace {

IBulletinBoard sNoBulletinBoard;
IBulletinBoard* sBulletinBoard = &sNoBulletinBoard;

}  // namespace

void SetBulletinBoard(IBulletinBoard* board) { sBulletinBoard = board != nullptr ? board : &sNoBulletinBoard; }
IBulletinBoard& BulletinBoard() { return *sBulletinBoard; }
