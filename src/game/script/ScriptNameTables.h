#pragma once
// The five global name tables scripts read world names through: "PATH",
// "TRIGGER", "POINTLIST", "MODELENUM" and "POI". Each is empty; every read
// calls the lookup (no caching) and gives one integer, -1 for an unknown name.
// "PATH", "TRIGGER" and "POINTLIST" also find a placed name, which is stored
// with a leading '_'.
struct lua_State;

void CreateScriptNameTables(lua_State* root);
