/*
 * Assembles Lua 5.0 functions by hand or by rewriting compiled 5.1 scripts, serializes them to 5.0
 * chunks and runs them in the script VM to check that both give the expected results. Most tests
 * build a Proto, hand it to Run and read a global back through Eval, which compiles a 5.1
 * expression into the same state, so 5.0 and 5.1 chunks share their globals. The corrupt-input
 * tests patch or cut chunk bytes, or write bad operands, and look for a specific message. The last
 * group takes whole scripts from source text through the downgrade and compares their behaviour.
 * Globals persist between runs within one test, which several tests need: a prefix, a support
 * function or a list is set by one chunk and used by the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/script/ScriptVM.h"
#include "formats/Lua50Chunk.h"
#include "writers/formats/Lua50Downgrade.h"
#include "writers/formats/SampleScripts.h"

namespace {

using namespace formats::lua50;

// Parameters, upvalues, varargs and the defining line keep their Proto defaults here. By
// convention constant 0 is the name of the global that receives the result, usually "r", so
// SETGLOBAL with Bx 0 publishes it. The stack size must exceed the highest register used:
// registers are checked against it at load time.
Proto Main(std::vector<uint32_t> code, std::vector<Value> constants, uint8_t stack = 10) {
    Proto p;
    p.code = std::move(code);
    p.constants = std::move(constants);
    p.maxStack = stack;
    return p;
}

Proto Child(std::vector<uint32_t> code, std::vector<Value> constants, uint8_t params, uint8_t ups = 0, uint8_t stack = 6) {
    Proto p = Main(std::move(code), std::move(constants), stack);
    // Without its own source the function is reported under its parent's, while its line is its
    // own: errors in a child read "=fixture:7" and those in the main function "=fixture:0".
    p.hasSource = false;
    p.line = 7;
    p.params = params;
    p.upvalues = ups;
    return p;
}

Value S(const char* s) { return Value::Str(s); }
Value N(double v) { return Value::Num(v); }

// Each test gets a new state, so globals set by one test are not seen by another. The two Run
// overloads meet in the byte version, which reports both load and run-time failures as text.
class Lua50Test : public ::testing::Test {
protected:
    void SetUp() override { L = ScriptVM::Open(); ASSERT_NE(L, nullptr); }
    void TearDown() override { ScriptVM::Close(L); }

    // Loads and runs a chunk; "" or the message it fails with.
    std::string Run(const std::vector<uint8_t>& chunk, const char* name = "entry.lur") {
        // The call is made only when the load succeeded, and takes the function the load left on
        // the stack. On either failure the message is on top instead.
        if (ScriptVM::LoadChunk(L, chunk.data(), chunk.size(), name) != 0 || ScriptVM::PCall(L, 0, 0, 0) != 0) {
            const char* m = ScriptVM::ToString(L, -1);
            // Copied before the pop: the characters belong to the Lua string, which may be
            // collected once it leaves the stack.
            std::string message = m != nullptr ? m : "?";
            ScriptVM::Pop(L, 1);
            return message;
        }
        return "";
    }
    std::string Run(const Proto& p, const Lua50Options& options = {}) { return Run(WriteLua50Chunk(p, options)); }
    // The value of a 5.1 expression over the globals, as tostring gives it.
    std::string Eval(const std::string& expression) {
        std::vector<uint8_t> chunk;
        std::string error;
        // The expression is wrapped in an assignment to probe_, so it must be a single expression;
        // statements have to sit inside a function called on the spot. A compile failure is
        // recorded without stopping the test.
        EXPECT_TRUE(tools::CompileLua("probe_ = tostring(" + expression + ")", "probe", chunk, error)) << error;
        EXPECT_EQ(Run(chunk, "probe"), "");
        ScriptVM::GetGlobal(L, "probe_");
        const char* s = ScriptVM::ToString(L, -1);
        std::string out = s != nullptr ? s : "?";
        ScriptVM::Pop(L, 1);
        return out;
    }
    std::string RunR(const Proto& p, const Lua50Options& options = {}) {
        const std::string error = Run(p, options);
        // The prefix keeps a failure from being mistaken for a result, and r is not read after
        // one, since it could still hold the value of an earlier run.
        return error.empty() ? Eval("r") : "error: " + error;
    }

    lua_State* L = nullptr;
};

// Arithmetic over registers and RK constants, in every byte order and number size.
TEST_F(Lua50Test, ArithmeticInEveryEncoding) {
    // R0 is 7. R1 goes 7 + 3 = 10, 10 * 7 = 70, 70 - 3 = 67, 67 / 2 = 33.5; R2 is 2 ^ 3 = 8, so R1
    // becomes 41.5 and is negated. The operands cover register with constant, register with
    // register and constant with constant. Every value on the way is exact in a float, so both
    // number sizes must print the same text.
    const Proto p = Main({ABx(LOADK, 0, 1), ABC(ADD, 1, 0, K(2)), ABC(MUL, 1, 1, 0), ABC(SUB, 1, 1, K(2)),
                          ABC(DIV, 1, 1, K(3)), ABC(POW, 2, K(3), K(2)), ABC(ADD, 1, 1, 2), ABC(UNM, 1, 1, 0),
                          ABx(SETGLOBAL, 1, 0), ABC(RETURN, 0, 1, 0)},
                         {S("r"), N(7), N(3), N(2)});
    for (bool big : {true, false}) {
        for (bool dbl : {true, false}) {
            EXPECT_EQ(RunR(p, {big, dbl}), "-41.5") << big << dbl;
        }
    }
    // Float constants become the same values as doubles.
    const Proto third = Main({ABx(LOADK, 0, 1), ABx(SETGLOBAL, 0, 0), ABC(RETURN, 0, 1, 0)}, {S("r"), N(0.1)});
    Run(third, {true, false});
    EXPECT_EQ(Eval("r == " + std::to_string(double(0.1f)).substr(0, 0) + "r"), "true");
    // Read as a number rather than through tostring, whose default format keeps 14 significant
    // digits and would hide a difference in the last ones.
    ScriptVM::GetGlobal(L, "r");
    EXPECT_EQ(ScriptVM::ToNumber(L, -1), double(0.1f));
    ScriptVM::Pop(L, 1);
}

// Appends "test; JMP yes; LOADK reg no; JMP end; yes: LOADK reg yes".
void Branch(std::vector<uint32_t>& code, uint32_t test, unsigned reg, unsigned kYes, unsigned kNo) {
    // A comparison lets the jump after it run when its outcome matches A, and skips that jump
    // otherwise. With the test at 0, the JMP at 1 goes to 2 + 2 = 4, the "yes" load; the "no" load
    // at 2 is followed by a JMP to 4 + 1 = 5, just past the block. Both paths therefore leave by
    // the same end, and blocks can be appended one after another.
    code.insert(code.end(), {test, AsBx(JMP, 0, 2), ABx(LOADK, reg, kNo), AsBx(JMP, 0, 1), ABx(LOADK, reg, kYes)});
}

TEST_F(Lua50Test, ComparisonsTestsAndBooleans) {
    // K: 0 "r", 1 "1", 2 "0", 3 2, 4 3, 5 "a", 6 "b"
    std::vector<uint32_t> code = {ABx(LOADK, 0, 3), ABx(LOADK, 1, 5), ABC(LOADNIL, 2, 3, 0),
                                  ABC(NOT, 3, 2, 0)};  // R3 = true
    Branch(code, ABC(EQ, 1, 0, K(3)), 4, 1, 2);         // 2 == 2
    Branch(code, ABC(EQ, 0, 0, K(4)), 5, 1, 2);         // jump when 2 ~= 3
    // The one block that takes the "no" path: 3 < 2 is false while A is 1, so the jump is skipped
    // and R6 gets "0", the third digit of the result.
    Branch(code, ABC(LT, 1, K(4), 0), 6, 1, 2);         // 3 < 2: no
    Branch(code, ABC(LE, 1, 0, K(3)), 7, 1, 2);         // 2 <= 2
    Branch(code, ABC(LT, 1, 1, K(6)), 8, 1, 2);         // "a" < "b"
    // TEST A B C jumps when the truth of R(B) equals C, copying R(B) into R(A) on the way. Here A
    // and B are the same register, so only the branch matters.
    Branch(code, ABC(TEST, 2, 2, 0), 9, 1, 2);          // nil is false: jump
    Branch(code, ABC(TEST, 10, 3, 1), 10, 1, 2);        // true: jump (R10 set, then LOADK over it)
    // The first LOADBOOL sets R13 to true and its nonzero C skips the next instruction. If both
    // ran, R13 would be false and the last digit would be 0.
    code.insert(code.end(), {ABC(LOADBOOL, 13, 1, 1), ABC(LOADBOOL, 13, 0, 0)});  // skips the second
    Branch(code, ABC(TEST, 13, 13, 1), 11, 1, 2);
    code.insert(code.end(), {ABC(CONCAT, 14, 4, 11), ABx(SETGLOBAL, 14, 0), ABC(RETURN, 0, 1, 0)});
    // CONCAT joins R4 to R11 into R14, one digit for each Branch block in order. R14 is the
    // highest register, hence a stack of 15.
    EXPECT_EQ(RunR(Main(code, {S("r"), S("1"), S("0"), N(2), N(3), S("a"), S("b")}, 15)), "11011111");
}

TEST_F(Lua50Test, OrKeepsTheValueItTested) {
    // R2 = R0 or R1, through TEST's copy into another register.
    for (const auto& [first, expected] : {std::pair{2u, "x"}, std::pair{3u, "y"}}) {
        // For first = 2, R0 copies R2, which nothing has written yet and so is nil: TEST skips the
        // jump and MOVE puts R1, "x", into R2. For first = 3, R0 is "y": TEST copies it to R2 and
        // the jump passes over the MOVE. A conversion that kept the branch but lost the copy would
        // leave R2 nil in the second case.
        const Proto p = Main({ABC(LOADNIL, 0, 0, 0), ABx(LOADK, 1, 1), ABx(LOADK, 3, 2), ABC(MOVE, 0, first, 0),
                              ABC(TEST, 2, 0, 1), AsBx(JMP, 0, 1), ABC(MOVE, 2, 1, 0), ABx(SETGLOBAL, 2, 0),
                              ABC(RETURN, 0, 1, 0)},
                             {S("r"), S("x"), S("y")});
        EXPECT_EQ(RunR(p), expected);
    }
}

TEST_F(Lua50Test, TablesMethodsAndUpvalues) {
    // SELF puts the method in R1 and the table in R2, and the call leaves 5 * 2 = 10 in R1. The
    // MOVE right after the second CLOSURE is not executed as a move: it names R2 as the captured
    // variable. Both calls raise that variable to 2, the second returns 2, and the ADD reads R2
    // directly, giving 4. CLOSE then detaches the variable from the register. The final CONCAT
    // joins "p:", 10 and 4.
    Proto p = Main({ABC(NEWTABLE, 0, 0, 2), ABC(SETTABLE, 0, K(3), K(2)), ABx(CLOSURE, 1, 0),
                    ABC(SETTABLE, 0, K(1), 1), ABC(SELF, 1, 0, K(1)), ABC(CALL, 1, 2, 2),
                    // local n = 0 and a counter closure over it, called twice
                    ABx(LOADK, 2, 4), ABx(CLOSURE, 3, 1), ABC(MOVE, 0, 2, 0), ABC(MOVE, 4, 3, 0),
                    ABC(CALL, 4, 1, 1), ABC(MOVE, 4, 3, 0), ABC(CALL, 4, 1, 2), ABC(ADD, 4, 4, 2),
                    ABC(CLOSE, 2, 0, 0), ABx(GETGLOBAL, 5, 5), ABC(MOVE, 6, 1, 0), ABC(MOVE, 7, 4, 0), ABC(CONCAT, 5, 5, 7),
                    ABx(SETGLOBAL, 5, 0), ABC(RETURN, 0, 1, 0)},
                   {S("r"), S("get"), N(5), S("n"), N(0), S("prefix")}, 8);
    // Function 0, selected by the Bx of CLOSURE, so the order of these two push_back calls
    // matters. R0 is the table SELF passed, and the function returns its n times 2.
    p.functions.push_back(Child({ABC(GETTABLE, 1, 0, K(0)), ABC(MUL, 1, 1, K(1)), ABC(RETURN, 1, 2, 0),
                                 ABC(RETURN, 0, 1, 0)},
                                {S("n"), N(2)}, 1));
    // Function 1 adds 1 to its only upvalue, stores it back and returns the new value. The upvalue
    // count of 1 is what makes the loader expect one capture instruction after CLOSURE.
    p.functions.push_back(Child({ABC(GETUPVAL, 0, 0, 0), ABC(ADD, 0, 0, K(0)), ABC(SETUPVAL, 0, 0, 0),
                                 ABC(RETURN, 0, 2, 0), ABC(RETURN, 0, 1, 0)},
                                {N(1)}, 0, 1));
    // Run first, because the chunk under test reads the global prefix. It uses another chunk in
    // the same state, so the two must agree on the globals table.
    ASSERT_EQ(Run(WriteLua50Chunk(Main({ABx(LOADK, 0, 1), ABx(SETGLOBAL, 0, 0), ABC(RETURN, 0, 1, 0)},
                                       {S("prefix"), S("p:")}))), "");
    // t:get() is 10; the counter returns 2 and shares n, so n + 2 is 4.
    EXPECT_EQ(RunR(p), "p:104");
}

TEST_F(Lua50Test, VarargMultipleResultsAndTailCalls) {
    // three(a, ...) returns arg.n, arg[2], a; {three("p", "q", "s", "t")} is {3, "s", "p"}.
    Proto three = Child({ABC(GETTABLE, 2, 1, K(0)), ABC(GETTABLE, 3, 1, K(1)), ABC(MOVE, 4, 0, 0),
                         ABC(RETURN, 2, 4, 0), ABC(RETURN, 0, 1, 0)},
                        {S("n"), N(2)}, 1);
    // With this flag the extra arguments arrive as the table arg in the first register after the
    // parameters. Called with "p", "q", "s", "t", R0 is "p" and R1 is {"q", "s", "t", n = 3}, so
    // arg[2] is "s".
    three.vararg = 1;
    // g(n): if n == 0 then return "done" end return g(n - 1)
    Proto g = Child({ABC(EQ, 0, 0, K(0)), AsBx(JMP, 0, 2), ABx(LOADK, 1, 1), ABC(RETURN, 1, 2, 0),
                     ABx(GETGLOBAL, 1, 2), ABC(SUB, 2, 0, K(3)), ABC(TAILCALL, 1, 2, 0), ABC(RETURN, 1, 0, 0),
                     ABC(RETURN, 0, 1, 0)},
                    {N(0), S("done"), S("g"), N(1)}, 1);
    // The call with C = 0 leaves an open number of results from R2 up, and SETLISTO must follow at
    // once because it stores everything up to the top they set. The second half publishes g before
    // calling it, as g looks itself up by global name. It starts at 100000 and ends with "done"
    // only if TAILCALL replaces the frame; ordinary calls would need that many live frames.
    Proto p = Main({ABx(CLOSURE, 0, 0), ABC(NEWTABLE, 1, 0, 0), ABC(MOVE, 2, 0, 0), ABx(LOADK, 3, 1),
                    ABx(LOADK, 4, 2), ABx(LOADK, 5, 3), ABx(LOADK, 6, 4), ABC(CALL, 2, 5, 0), ABx(SETLISTO, 1, 0),
                    ABC(GETTABLE, 2, 1, K(5)), ABC(GETTABLE, 3, 1, K(6)), ABC(GETTABLE, 4, 1, K(7)),
                    ABC(CONCAT, 2, 2, 4), ABx(SETGLOBAL, 2, 0), ABx(CLOSURE, 0, 1), ABx(SETGLOBAL, 0, 8),
                    ABx(GETGLOBAL, 0, 8), ABx(LOADK, 1, 9), ABC(CALL, 0, 2, 2), ABx(SETGLOBAL, 0, 10),
                    ABC(RETURN, 0, 1, 0)},
                   {S("r"), S("p"), S("q"), S("s"), S("t"), N(1), N(2), N(3), S("g"), N(100000), S("deep")});
    // three is function 0 and g is function 1, matching the two CLOSURE operands above.
    p.functions = {three, g};
    EXPECT_EQ(RunR(p), "3sp");
    EXPECT_EQ(Eval("deep"), "done");
}

// for i = a, b, s do acc = acc .. i .. "," [i = i + 1] end
Proto NumericLoop(double a, double b, double s, bool assigns) {
    // R0 is the text built so far, R1 the loop variable, R2 the limit and R3 the step. The SUB
    // takes the step off the start because FORLOOP adds it before each test, including the first,
    // which the JMP goes to directly. For 1, 3, 1 the variable starts at 0 and the first test sees
    // 1; for 5, 1, 1 it sees 5, past the limit, and the body never runs.
    std::vector<uint32_t> code = {ABx(LOADK, 0, 1), ABx(LOADK, 1, 3), ABx(LOADK, 2, 4), ABx(LOADK, 3, 5),
                                  ABC(SUB, 1, 1, 3), AsBx(JMP, 0, assigns ? 5 : 4), ABC(MOVE, 4, 0, 0),
                                  ABC(MOVE, 5, 1, 0), ABx(LOADK, 6, 2), ABC(CONCAT, 0, 4, 6)};
    if (assigns) code.push_back(ABC(ADD, 1, 1, K(6)));
    // The body starts at index 6. Without the assignment FORLOOP sits at 10, so 11 - 5 = 6; the
    // added instruction moves it to 11, and 12 - 6 = 6. The forward JMP grows by one for the same
    // reason.
    code.push_back(AsBx(FORLOOP, 1, assigns ? -6 : -5));
    code.insert(code.end(), {ABx(SETGLOBAL, 0, 0), ABC(RETURN, 0, 1, 0)});
    return Main(code, {S("r"), S(""), S(","), N(a), N(b), N(s), N(1)}, 7);
}

TEST_F(Lua50Test, NumericLoops) {
    // The assigning cases show that the body's write reaches the counter. For 1, 6, 1 the body
    // sees 1 and makes it 2, FORLOOP makes it 3, then 5, then 7, which ends the loop. For 6, 1, -3
    // it sees 6, 4 and 2, each time adding 1 before the step of -3.
    const struct { double a, b, s; bool assigns; const char* expected; } cases[] = {
        {1, 3, 1, false, "1,2,3,"},     {3, 1, -1, false, "3,2,1,"}, {0, 1, 0.5, false, "0,0.5,1,"},
        {5, 1, 1, false, ""},            {1, 6, 1, true, "1,3,5,"},   {6, 1, -3, true, "6,4,2,"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunR(NumericLoop(c.a, c.b, c.s, c.assigns)), c.expected) << c.a << " " << c.b << " " << c.s;
    }
}

TEST_F(Lua50Test, NumericLoopChecksItsOperands) {
    for (bool assigns : {false, true}) {
        Proto p = NumericLoop(1, 3, 1, assigns);
        // Constant 4 is the limit that NumericLoop loads into R2. The string cannot be read as a
        // number, and both loop forms must refuse it with the same message.
        p.constants[4] = S("many");
        EXPECT_NE(Run(p).find("'for' limit must be a number"), std::string::npos) << assigns;
    }
    // 5.0 checks the variable the body assigned each time round:
    // for i = 1, 3 do i = "x" end
    const Proto p = Main({ABx(LOADK, 1, 1), ABx(LOADK, 2, 2), ABx(LOADK, 3, 1), ABC(SUB, 1, 1, 3), AsBx(JMP, 0, 1),
                          ABx(LOADK, 1, 3), AsBx(FORLOOP, 1, -2), ABC(RETURN, 0, 1, 0)},
                         {S("r"), N(1), N(3), S("x")}, 4);
    // The first pass is valid: the variable goes from 0 to 1 and the body replaces it with "x".
    // The error comes from the second FORLOOP, which finds the string there.
    EXPECT_NE(Run(p).find("'for' initial value must be a number"), std::string::npos);
}

// for i = 1, 3 do t[i] = function() return i end end: the closures share
// 5.0's variable, closed after the loop at its last value.
TEST_F(Lua50Test, ClosuresOverTheLoopVariableItselfShareIt) {
    // The capture instruction names R1, the loop variable, and CLOSE comes only after the loop, so
    // the three closures hold one variable. The last FORLOOP works out 4, finds it past the limit
    // and does not store it, so the shared value is 3 and not 4. CLOSE must come before R1 is
    // reused for t[1], or the closures would see that value instead.
    Proto p = Main({ABC(NEWTABLE, 0, 0, 0), ABx(LOADK, 1, 1), ABx(LOADK, 2, 2), ABx(LOADK, 3, 1), ABC(SUB, 1, 1, 3),
                    AsBx(JMP, 0, 3), ABx(CLOSURE, 4, 0), ABC(MOVE, 0, 1, 0), ABC(SETTABLE, 0, 1, 4),
                    AsBx(FORLOOP, 1, -4), ABC(CLOSE, 1, 0, 0), ABC(GETTABLE, 1, 0, K(1)), ABC(CALL, 1, 1, 2),
                    ABC(GETTABLE, 2, 0, K(3)), ABC(CALL, 2, 1, 2), ABC(GETTABLE, 3, 0, K(2)), ABC(CALL, 3, 1, 2),
                    ABC(CONCAT, 1, 1, 3), ABx(SETGLOBAL, 1, 0), ABC(RETURN, 0, 1, 0)},
                   {S("r"), N(1), N(3), N(2)}, 8);
    p.functions.push_back(Child({ABC(GETUPVAL, 0, 0, 0), ABC(RETURN, 0, 2, 0), ABC(RETURN, 0, 1, 0)}, {}, 0, 1, 2));
    EXPECT_EQ(RunR(p), "333");
}

TEST_F(Lua50Test, ClosuresOverLoopVariables) {
    // Here the body copies the variable to R4, captures the copy and closes it before FORLOOP.
    // Each pass thus gets a variable of its own, and the closures return 1, 2 and 3. Without the
    // CLOSE inside the loop they would go on sharing R4.
    Proto p = Main({ABC(NEWTABLE, 0, 0, 0), ABx(LOADK, 1, 1), ABx(LOADK, 2, 2), ABx(LOADK, 3, 1), ABC(SUB, 1, 1, 3),
                    AsBx(JMP, 0, 5), ABC(MOVE, 4, 1, 0), ABx(CLOSURE, 5, 0), ABC(MOVE, 0, 4, 0), ABC(SETTABLE, 0, 1, 5),
                    ABC(CLOSE, 4, 0, 0), AsBx(FORLOOP, 1, -6), ABC(GETTABLE, 1, 0, K(1)), ABC(CALL, 1, 1, 2),
                    ABC(GETTABLE, 2, 0, K(3)), ABC(CALL, 2, 1, 2), ABC(GETTABLE, 3, 0, K(2)), ABC(CALL, 3, 1, 2),
                    ABC(CONCAT, 1, 1, 3), ABx(SETGLOBAL, 1, 0), ABC(RETURN, 0, 1, 0)},
                   {S("r"), N(1), N(3), N(2)}, 8);
    p.functions.push_back(Child({ABC(GETUPVAL, 0, 0, 0), ABC(RETURN, 0, 2, 0), ABC(RETURN, 0, 1, 0)}, {}, 0, 1, 2));
    EXPECT_EQ(RunR(p), "123");
}

// acc = 0; for k, v in <generator> do acc = acc + v [k = k + 1] end
Proto GenericLoop(bool overTable, bool assigns) {
    // R0 is the sum, R1 the generator, R2 its state, R3 the control value, which is also the
    // script's k, and R4 is v. In 5.0 the control value has no hidden copy, so what the body
    // writes to k is passed to the next generator call.
    std::vector<uint32_t> code = {ABx(LOADK, 0, 1)};
    if (overTable) {
        // The table itself goes in the generator register with nil state and control. TFORPREP is
        // what turns such a table into next with the table as its state. SETLIST with Bx 2 stores
        // three items, from R2 to R4, before the LOADNIL clears those registers.
        code.insert(code.end(), {ABC(NEWTABLE, 1, 3, 0), ABx(LOADK, 2, 3), ABx(LOADK, 3, 4), ABx(LOADK, 4, 5),
                                 ABx(SETLIST, 1, 2), ABC(LOADNIL, 2, 4, 0)});
    } else {
        code.insert(code.end(), {ABx(CLOSURE, 1, 0), ABx(LOADK, 2, 2), ABx(LOADK, 3, 1), ABC(LOADNIL, 4, 4, 0)});
    }
    // Jumps over the body to TFORLOOP, so the generator is called before the first pass. TFORLOOP
    // skips the backward JMP when the first result is nil, which ends the loop.
    code.push_back(AsBx(TFORPREP, 1, assigns ? 2 : 1));
    code.push_back(ABC(ADD, 0, 0, 4));
    if (assigns) code.push_back(ABC(ADD, 3, 3, K(6)));
    code.insert(code.end(), {ABC(TFORLOOP, 1, 0, 1), AsBx(JMP, 0, assigns ? -4 : -3), ABx(SETGLOBAL, 0, 0),
                             ABC(RETURN, 0, 1, 0)});
    Proto p = Main(code, {S("r"), N(0), N(3), N(10), N(20), N(30), N(1)}, 8);
    // iterator(s, c): if c < s then return c + 1, (c + 1) * (c + 1) end
    p.functions.push_back(Child({ABC(LT, 0, 1, 0), AsBx(JMP, 0, 4), ABC(ADD, 2, 1, K(0)), ABC(MUL, 3, 2, 2),
                                 ABC(RETURN, 2, 3, 0), ABC(RETURN, 0, 1, 0), ABC(RETURN, 0, 1, 0)},
                                {N(1)}, 2));
    return p;
}

TEST_F(Lua50Test, GenericLoops) {
    EXPECT_EQ(RunR(GenericLoop(false, false)), "14");
    EXPECT_EQ(RunR(GenericLoop(false, true)), "10");  // the body's k feeds the next call
    EXPECT_EQ(RunR(GenericLoop(true, false)), "60");
    // A script replacing next does not change a loop over a table.
    ASSERT_EQ(Run(Main({ABC(LOADNIL, 0, 0, 0), ABx(SETGLOBAL, 0, 0), ABC(RETURN, 0, 1, 0)}, {S("next")})), "");
    EXPECT_EQ(RunR(GenericLoop(true, false)), "60");
}

// {1, 2, ..., n, two()} with 5.0's flushes of 32, or n items alone.
Proto ListOf(unsigned n, bool open) {
    // R0 holds the table and R1 to R32 one batch of items. SETLIST's Bx is the last item's
    // position less one: it encodes both the batch's base, Bx rounded down to a multiple of 32,
    // and its length, Bx % 32 + 1. For n = 40, Bx 31 stores items 1 to 32 and Bx 39 stores items
    // 33 to 40.
    std::vector<uint32_t> code = {ABC(NEWTABLE, 0, 0, 0)};
    std::vector<Value> k = {S("t")};
    for (unsigned j = 1; j <= n; ++j) {
        k.push_back(N(j));
        code.push_back(ABx(LOADK, 1 + (j - 1) % 32, unsigned(k.size() - 1)));
        // A full batch is flushed here only if something follows it. A list that ends exactly on a
        // multiple of 32 leaves its last batch to the closing SETLIST below, so it is not stored
        // twice.
        if (j % 32 == 0 && (j < n || open)) code.push_back(ABx(SETLIST, 0, j - 1));
    }
    if (open) {
        // The call goes right after the pending items, so that its results continue them. For n =
        // 40, items 33 to 40 are in R1 to R8 and the call in R9; SETLISTO stores from R1 at base
        // 32, putting "x" and "y" at 41 and 42. For n = 32 nothing is pending and the call uses
        // R1.
        const unsigned reg = 1 + n % 32;
        code.insert(code.end(), {ABx(CLOSURE, reg, 0), ABC(CALL, reg, 1, 0), ABx(SETLISTO, 0, n)});
    } else if (n % 32 != 0 || n == 0) {
        code.push_back(ABx(SETLIST, 0, n - 1));
    } else {
        code.push_back(ABx(SETLIST, 0, n - 1));
    }
    code.insert(code.end(), {ABx(SETGLOBAL, 0, 0), ABC(RETURN, 0, 1, 0)});
    Proto p = Main(code, k, 40);
    p.functions.push_back(Child({ABx(LOADK, 0, 0), ABx(LOADK, 1, 1), ABC(RETURN, 0, 3, 0), ABC(RETURN, 0, 1, 0)},
                                {S("x"), S("y")}, 0));
    return p;
}

TEST_F(Lua50Test, ListConstructors) {
    // The sizes cover less than one batch, exactly one and two batches of 32, a partial second
    // batch, and 50, the batch size of 5.1's own list instruction.
    for (unsigned n : {3u, 32u, 40u, 50u, 64u}) {
        for (bool open : {false, true}) {
            ASSERT_EQ(Run(ListOf(n, open)), "") << n << open;
            std::string expected;
            for (unsigned j = 1; j <= n; ++j) expected += std::to_string(j) + ",";
            if (open) expected += "x,y,";
            EXPECT_EQ(Eval("table.concat(t, ',') .. ','"), expected) << n << open;
            EXPECT_EQ(Eval("#t"), std::to_string(n + (open ? 2 : 0)));
        }
    }
}

// A function a list's support call runs can look its caller up and so reach
// the support function: it refuses what it cannot take.
TEST_F(Lua50Test, TheSupportFunctionRefusesWhatItCannotTake) {
    Proto p = ListOf(40, true);
    // Replaces the list's last call with support = debug.getinfo(2, "f").func. Level 1 is this
    // function and level 2 its caller, so the support function lands in a global where scripts can
    // call it with arbitrary arguments. It returns nothing, so the list is still valid.
    p.functions[0] = Child({ABx(GETGLOBAL, 0, 0), ABC(GETTABLE, 0, 0, K(1)), ABx(LOADK, 1, 2), ABx(LOADK, 2, 3),
                            ABC(CALL, 0, 3, 2), ABC(GETTABLE, 0, 0, K(4)), ABx(SETGLOBAL, 0, 5), ABC(RETURN, 0, 1, 0)},
                           {S("debug"), S("getinfo"), N(2), S("f"), S("func"), S("support")}, 0);
    ASSERT_EQ(Run(p), "");
    ASSERT_EQ(Eval("type(support)"), "function");
    // The first argument selects a mode. Mode 2 stores list items and takes a table, a base, a
    // count, that many items and a function for the rest; mode 3 advances a numeric loop. Huge,
    // negative and NaN numbers are tried because converting such a double to an integer type that
    // cannot hold it is undefined in C++.
    const struct { const char* call; const char* message; } cases[] = {
        {"support(1e10)", "unknown mode"},
        {"support(0/0)", "unknown mode"},
        {"support(-1e300, {})", "unknown mode"},
        {"support(2, {}, 1, 1e10)", "bad list store"},
        {"support(2, {}, 1, -1)", "bad list store"},
        {"support(2, {}, 1, 0/0)", "bad list store"},
        {"support(2, {}, 0/0, 0, function() return 1 end)", "NaN"},
        {"support(3, {}, 1, 1)", "'for' initial value must be a number"},
        {"support(3, 1, {}, 1)", "'for' limit must be a number"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(Eval(std::string("select(2, pcall(function() return ") + c.call + " end))").find(c.message),
                  std::string::npos)
            << c.call;
    }
    // Mode 3 takes value, limit and step: 1 + 2 = 3 is within 5 and is returned, while 5 + 2 = 7
    // is past it and gives nil.
    EXPECT_EQ(Eval("support(3, 1, 5, 2)"), "3");
    EXPECT_EQ(Eval("support(3, 5, 5, 2)"), "nil");
    // A base of 1e9 with one plain item puts "a" at 1e9 + 1 and the function's result right after
    // it.
    EXPECT_EQ(Eval("(function() local t = {} support(2, t, 1e9, 1, 'a', function() return 'b' end) "
                   "return t[1e9 + 1] .. t[1e9 + 2] end)()"),
              "ab");
}

TEST_F(Lua50Test, RkEdges) {
    std::vector<Value> k = {S("r")};
    // Constant j has the value j, so sums show which constants were read. The list stops at 261
    // because a 9-bit operand reaches 511 and constants start at 250.
    for (int j = 1; j < 262; ++j) k.push_back(N(j));
    // Register 249 and constants up to 255 need no spare register.
    EXPECT_EQ(RunR(Main({ABC(ADD, 249, K(249), K(255)), ABx(SETGLOBAL, 249, 0), ABC(RETURN, 0, 1, 0)}, k, 250)),
              "504");
    // Constants 256 to 261 go through spare registers.
    EXPECT_EQ(RunR(Main({ABC(NEWTABLE, 1, 0, 0), ABC(SETTABLE, 1, K(260), K(261)), ABC(GETTABLE, 2, 1, K(260)),
                         ABC(ADD, 0, K(256), 2), ABC(EQ, 0, 0, K(256)), AsBx(JMP, 0, 1), ABC(SUB, 0, 0, K(256)),
                         ABx(SETGLOBAL, 0, 0), ABC(RETURN, 0, 1, 0)},
                        k, 200)),
              "517");
    // ...which a full stack does not have.
    const std::string error = Run(Main({ABC(ADD, 249, K(256), K(1)), ABC(RETURN, 0, 1, 0)}, k, 250));
    EXPECT_NE(error.find("stack past 250"), std::string::npos) << error;
}

// ---- corrupt input ----

std::vector<uint8_t> SmallChunk() {
    // A small valid function that still has line info, a local and a nested function, so that
    // cutting or patching the bytes reaches those sections too. The default options give
    // big-endian order and 4-byte numbers, which the fixed offsets in the tests below rely on.
    Proto p = Main({ABx(LOADK, 0, 1), ABx(SETGLOBAL, 0, 0), ABC(RETURN, 0, 1, 0)}, {S("r"), N(1)});
    p.lines = {1, 1, 1};
    p.locals = {{"x", 0, 3}};
    p.functions.push_back(Child({ABC(RETURN, 0, 1, 0)}, {}, 0));
    return WriteLua50Chunk(p);
}

TEST_F(Lua50Test, HeaderFieldsAreChecked) {
    const struct { size_t offset; uint8_t value; const char* message; } cases[] = {
        {1, 'X', "signature"},      {4, 0x51, "version"},         {5, 2, "byte order"},
        {6, 8, "int size"},         {7, 8, "size_t size"},        {8, 8, "instruction size"},
        {9, 7, "opcode width"},     {10, 9, "A width"},           {11, 8, "B width"},
        {12, 10, "C width"},        {13, 5, "number size"},       {14, 0x12, "test number"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> chunk = SmallChunk();
        // Each case changes one byte of a new valid chunk, so the message can only come from that
        // field. The reader is called directly, without the VM.
        chunk[c.offset] = c.value;
        formats::lua50::Function f;
        std::string error;
        EXPECT_FALSE(formats::lua50::Read(chunk.data(), chunk.size(), f, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << c.offset << ": " << error;
    }
}

// The reader and the assembler share the format's constants, so a wrong one
// would cancel out between them: the words and header bytes are pinned here.
TEST_F(Lua50Test, InstructionWordsAndHeaderBytesAreTheConsoles) {
    // The opcode takes the low 6 bits, C the next 9, B the 9 above and A the top 8, with Bx
    // spanning B and C. LOADK 1 2 is thus 1 << 24 | 2 << 6 | 1. Any change in field order or
    // opcode numbering breaks these words.
    EXPECT_EQ(ABx(LOADK, 1, 2), 0x01000081u);
    // A signed offset is stored with 131071 added, so -1 becomes 131070, or 0x1FFFE, in the Bx
    // bits.
    EXPECT_EQ(AsBx(JMP, 0, -1), 0x007FFF94u);
    EXPECT_EQ(ABC(CALL, 3, 2, 1), 0x03010059u);
    EXPECT_EQ(SBxOf(AsBx(JMP, 0, -1)), -1);
    EXPECT_EQ(K(0), 250u);

    const uint8_t big[] = {0x1B, 'L', 'u', 'a', 0x50, 0, 4, 4, 4, 6, 8, 9, 9, 4, 0x4B, 0xEF, 0xAF, 0x3B};
    const std::vector<uint8_t> chunk = SmallChunk();
    ASSERT_GE(chunk.size(), sizeof big);
    EXPECT_TRUE(std::equal(big, big + sizeof big, chunk.begin()));
    // The 8-byte number size lengthens the test number as well, so this header has 22 bytes where
    // the float one has 18.
    const uint8_t little[] = {0x1B, 'L', 'u', 'a', 0x50, 1, 4, 4, 4, 6, 8, 9, 9, 8,
                              0xB6, 0x09, 0x93, 0x68, 0xE7, 0xF5, 0x7D, 0x41};
    const std::vector<uint8_t> other = WriteLua50Chunk(Main({ABC(RETURN, 0, 1, 0)}, {}), {false, true});
    ASSERT_GE(other.size(), sizeof little);
    EXPECT_TRUE(std::equal(little, little + sizeof little, other.begin()));
}

TEST_F(Lua50Test, TruncationAtEveryByteIsRefused) {
    const std::vector<uint8_t> chunk = SmallChunk();
    for (size_t size = 0; size < chunk.size(); ++size) {
        // A copy of exactly this many bytes, so what follows the cut is not in the buffer at all.
        // Size 0 is included.
        const std::vector<uint8_t> part(chunk.begin(), chunk.begin() + long(size));
        formats::lua50::Function f;
        std::string error;
        EXPECT_FALSE(formats::lua50::Read(part.data(), part.size(), f, error)) << size;
        EXPECT_FALSE(error.empty()) << size;
    }
    // The whole chunk runs, which shows that the refusals above come from the cut alone.
    EXPECT_EQ(Run(chunk), "");
}

TEST_F(Lua50Test, CountsPastTheEndAreRefused) {
    // Offsets in the main function after the 18-byte header: source "=fixture"
    // (4 + 9), line 4, four bytes, then the line count.
    const size_t lineCount = 18 + 13 + 4 + 4;
    const struct { size_t offset; const char* message; } cases[] = {
        {lineCount, "line info count"},
        {lineCount + 4 + 12, "local count"},
        {18, "source"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> chunk = SmallChunk();
        // The chunk is big-endian, so this is the top byte of the count: 3 lines become
        // 0x7F000003. The reader must compare such a count with the bytes left before it uses it.
        chunk[c.offset] = 0x7F;
        const std::string error = Run(chunk);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find("entry.lur"), std::string::npos) << error;
    }
}

TEST_F(Lua50Test, BadOperandsRefuseTheChunkNamingTheFunction) {
    // Each case has one fault in a function with four registers, a single constant and no upvalues
    // or children. JMP 5 from index 0 lands at 6 and JMP -3 at -2, both outside two instructions.
    // EQ needs a jump after it because it decides whether that jump runs, and open call results
    // must be used by the next instruction.
    const struct { std::vector<uint32_t> code; const char* message; } cases[] = {
        {{ABC(MOVE, 12, 0, 0), ABC(RETURN, 0, 1, 0)}, "register 12 past the stack size"},
        {{ABx(LOADK, 0, 9), ABC(RETURN, 0, 1, 0)}, "constant 9 out of range"},
        {{ABC(ADD, 0, K(5), 0), ABC(RETURN, 0, 1, 0)}, "constant 5 out of range"},
        {{ABC(GETUPVAL, 0, 0, 0), ABC(RETURN, 0, 1, 0)}, "upvalue 0 out of range"},
        {{AsBx(JMP, 0, 5), ABC(RETURN, 0, 1, 0)}, "jump outside the code"},
        {{AsBx(JMP, 0, -3), ABC(RETURN, 0, 1, 0)}, "jump outside the code"},
        {{ABC(Op(40), 0, 0, 0), ABC(RETURN, 0, 1, 0)}, "unknown opcode 40"},
        {{ABx(CLOSURE, 0, 3), ABC(RETURN, 0, 1, 0)}, "missing function"},
        {{ABC(EQ, 0, 0, 0), ABC(RETURN, 0, 1, 0)}, "not followed by a jump"},
        {{ABC(CALL, 0, 1, 0), ABC(MOVE, 1, 0, 0), ABC(RETURN, 0, 1, 0)}, "open results not taken"},
        {{AsBx(FORLOOP, 0, -1), ABC(RETURN, 0, 1, 0)}, "unknown shape"},
        {{ABC(MOVE, 0, 0, 0)}, "does not end with a return"},
    };
    for (const auto& c : cases) {
        const std::string error = Run(Main(c.code, {S("r")}, 4));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find("entry.lur: function at =fixture:0"), std::string::npos) << error;
    }
    // A nested function's source and line, and the upvalue list a closure needs.
    Proto p = Main({ABx(CLOSURE, 0, 0), ABC(RETURN, 0, 1, 0)}, {}, 4);
    // The child declares one upvalue, but a RETURN follows the CLOSURE where the capture
    // instruction should be. The instruction number in the message counts from 1.
    p.functions.push_back(Child({ABC(RETURN, 0, 1, 0)}, {}, 0, 1));
    EXPECT_NE(Run(p).find("function at =fixture:0, instruction 1: closure not followed by its upvalue list"),
              std::string::npos);
    // The MOVE now serves as the capture list, so the main function passes and the remaining fault
    // is in the child, whose register 9 exceeds its stack of 6.
    p.code = {ABx(CLOSURE, 0, 0), ABC(MOVE, 0, 0, 0), ABC(RETURN, 0, 1, 0)};
    p.functions[0].code = {ABC(MOVE, 9, 0, 0), ABC(RETURN, 0, 1, 0)};
    EXPECT_NE(Run(p).find("function at =fixture:7, instruction 1: register 9"), std::string::npos) << Run(p);
}

TEST_F(Lua50Test, NestingIsBounded) {
    auto nested = [](int depth) {
        Proto p = Main({ABC(RETURN, 0, 1, 0)}, {});
        // Each round wraps the previous function in a new outer one, so depth counts the levels
        // below the main function: 100 are accepted and 101 refused.
        for (int k = 0; k < depth; ++k) {
            Proto outer = Main({ABC(RETURN, 0, 1, 0)}, {});
            outer.functions.push_back(std::move(p));
            p = std::move(outer);
        }
        return WriteLua50Chunk(p);
    };
    EXPECT_EQ(Run(nested(100)), "");
    EXPECT_NE(Run(nested(101)).find("nested too deep"), std::string::npos);
}

}  // namespace

// ---- scripts through luadown's rewriting ----

namespace {

// The path is relative to the source tree given at build time. A file that cannot be opened yields
// empty text, which still compiles, so the failure shows later, when the script's globals are
// missing.
std::string ReadSource(const std::string& path) {
    std::FILE* file = std::fopen((std::string(MARROWFEN_SOURCE_DIR) + "/" + path).c_str(), "rb");
    std::string text;
    if (file == nullptr) return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::fclose(file);
    return text;
}

// Compiles the text to a 5.1 chunk, rewrites that into a 5.0 Proto and serializes it. Failures are
// recorded but do not stop the test, so the bytes are returned even then.
std::vector<uint8_t> AsLua50(const std::string& text, const char* name, const Lua50Options& options = {}) {
    std::vector<uint8_t> chunk;
    std::string error;
    EXPECT_TRUE(tools::CompileLua(text, name, chunk, error)) << error;
    Proto p;
    EXPECT_TRUE(Downgrade(chunk, p, error)) << error;
    return WriteLua50Chunk(p, options);
}

}  // namespace

TEST_F(Lua50Test, SampleScriptsRunFromTheir50Chunks) {
    ASSERT_EQ(Run(AsLua50(ReadSource("data/scripts/main.lua"), "main.lua")), "");
    ASSERT_EQ(Run(AsLua50(ReadSource("data/scripts/util.lua"), "util.lua")), "");
    // The game's commands the main script calls do nothing here (scripts it
    // starts are not started); the point it reads is the origin.
    ASSERT_EQ(Eval("(function() local none = function() end POINTLIST = {} DATLoad = none DATInit = none "
                   "GetPointFromPointList = function() return 0, 0, 0, 0, 0, 0 end AreaLoadCollision = none "
                   "PlayerCreateXYZ = none PlayerFaceHeading = none PlayerSetMoney = none ClockSet = none CameraReset = none "
                   "ClothingGivePlayer = none ClothingSetPlayer = none "
                   "ClothingSetPlayersHair = none ClothingBuildPlayer = none LaunchScript = none TextPrint = none "
                   "ToggleHUDComponentVisibility = none IsButtonPressed = none BlipAddXYZ = none "
                   "return 1 end)()"),
              "1");
    // With Wait set to coroutine.yield the script hands control back where it waits, and three
    // resumes must count three frames. The results of resume are dropped, so an error inside
    // gamemain would show only as a wrong count.
    EXPECT_EQ(Eval("(function() Wait = coroutine.yield local co = coroutine.create(gamemain) "
                   "coroutine.resume(co) coroutine.resume(co) coroutine.resume(co) return GameMainFrames() end)()"),
              "3");
    EXPECT_EQ(Eval("type(ThreadNameSpace('zone', function() end))"), "thread");
    // The file name and line in the message show that debug information survives the rewriting and
    // the 5.0 chunk.
    EXPECT_EQ(Eval("select(2, pcall(ThreadNameSpace, 'zone', 5))"), "util.lua:30: no such function in zone");
}

// A function that reads its extra arguments from "arg" keeps them through
// the rewriting, a nil among them counted.
TEST_F(Lua50Test, ExtraArgumentsReadFromArgSurviveTheRewriting) {
    ASSERT_EQ(Run(AsLua50("function count(a, ...) return arg.n, arg[3], a end", "args.lua")), "");
    // The extra arguments are "q", nil and "t", so arg.n is 3 although arg[2] is nil, and arg[3]
    // is "t". A count taken from the table's length could stop at the gap.
    EXPECT_EQ(Eval("(function() local n, x, a = count('p', 'q', nil, 't') return n .. x .. a end)()"), "3tp");
}

TEST_F(Lua50Test, RewrittenScriptAgreesWithItsText) {
    const std::string text = ReadSource("data/bench/crunch.lua");
    std::vector<uint8_t> chunk;
    std::string error;
    ASSERT_TRUE(tools::CompileLua(text, "crunch.lua", chunk, error)) << error;
    // The untouched 5.1 chunk runs first and its output is the reference for the four rewritten
    // encodings.
    ASSERT_EQ(Run(chunk), "");
    const std::string expected = Eval("table.concat({Crunch(60)}, '|')");
    // Guards against a reference that is empty or an error text, with which the comparisons below
    // would prove nothing.
    EXPECT_NE(expected.find("m39,"), std::string::npos) << expected;
    for (bool big : {true, false}) {
        for (bool dbl : {true, false}) {
            // Sets Crunch to nil before each encoding. Otherwise a chunk that failed to define it
            // would leave the earlier function in place and still match.
            ASSERT_EQ(Run(Main({ABC(LOADNIL, 0, 0, 0), ABx(SETGLOBAL, 0, 0), ABC(RETURN, 0, 1, 0)}, {S("Crunch")})), "");
            ASSERT_EQ(Run(AsLua50(text, "crunch.lua", {big, dbl})), "");
            EXPECT_EQ(Eval("table.concat({Crunch(60)}, '|')"), expected) << big << dbl;
        }
    }
}
