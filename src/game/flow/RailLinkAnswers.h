#pragma once
// The player's answers to what balance beams and rails ask (the props sit
// below the peds and ask through game/weapons/RailLinks.h).
class IRailLinks;

IRailLinks& GameRailLinks();
