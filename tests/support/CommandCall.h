#pragma once
// Calls one script command directly on a script stack of its own and reads
// what it pushed.
#include <initializer_list>
#include <string>

#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"

// An argument: a number, a string, a boolean or nil.
struct CommandArg {
    enum Kind { kNumber, kString, kBool, kNil } kind;
    double number = 0;
    const char* text = nullptr;
    CommandArg(double n) : kind(kNumber), number(n) {}
    CommandArg(int n) : kind(kNumber), number(n) {}
    CommandArg(unsigned n) : kind(kNumber), number(n) {}
    CommandArg(const char* s) : kind(kString), text(s) {}
    CommandArg(bool b) : kind(kBool), number(b ? 1.0 : 0.0) {}
    static CommandArg Nil() {
        CommandArg a(0);
        a.kind = kNil;
        return a;
    }
};

class CommandCall {
public:
    CommandCall() : L(ScriptVM::Open()) {}
    ~CommandCall() { ScriptVM::Close(L); }
    CommandCall(const CommandCall&) = delete;
    CommandCall& operator=(const CommandCall&) = delete;

    // Runs the command; the number of results it pushed.
    int operator()(int (*command)(lua_State*), std::initializer_list<CommandArg> args) {
        ScriptVM::SetTop(L, 0);
        for (const CommandArg& a : args) {
            switch (a.kind) {
                case CommandArg::kNumber: ScriptVM::PushNumber(L, a.number); break;
                case CommandArg::kString: ScriptVM::PushString(L, a.text); break;
                case CommandArg::kBool: ScriptVM::PushBool(L, a.number != 0); break;
                case CommandArg::kNil: ScriptVM::PushNil(L); break;
            }
        }
        m_nArgs = static_cast<int>(args.size());
        return command(L);
    }
    // Result r (0 the first) as a number or a boolean.
    double Number(int r) const { return ScriptVM::ToNumber(L, m_nArgs + 1 + r); }
    bool Bool(int r) const { return LuaParam::GetBool(L, m_nArgs + r, false); }
    bool IsNil(int r) const { return LuaParam::IsNil(L, m_nArgs + r); }

    lua_State* L;

private:
    int m_nArgs = 0;
};
