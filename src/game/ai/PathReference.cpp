/*
 * Registers a holder with its path's owner on construction and releases it on destruction, unless
 * detached before.
 */
#include "game/ai/PathReference.h"

PathReference::PathReference(const Path* path, IPathOwner* owner)
    : m_pPath(path), m_pOwner(path != nullptr ? owner : nullptr) {
    if (m_pOwner != nullptr) m_pOwner->AddPathReference(this);
}

PathReference::~PathReference() {
    if (m_pPath != nullptr && m_pOwner != nullptr) m_pOwner->ReleasePathReference(this);
}
