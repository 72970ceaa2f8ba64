#pragma once
// The compiled form of a script: one instruction list per procedure, typed
// instructions whose operands (frame offsets, constants, procedure numbers)
// are all resolved by the compiler, plus a debug map from every instruction
// to its source position.
//
// Memory model of the virtual machine: numbers, booleans and characters live
// in 8-byte slots, strings in a separate string memory. Every type has a slot
// size and a string size (a record of an Integer and a String takes one of
// each), and an address is a pair of indices into those two memories. A
// procedure's frame is a block of both, the main program's frame holds the
// global variables at absolute addresses.

#include <cstdint>
#include <string>
#include <vector>

#include "script/ScriptLexer.h"

namespace brixa {

enum class TScriptOp : std::uint16_t {
  Nop,
  Push,   // push B (integer or the bits of a real)
  Pop,    // drop the top slot
  Dup,    // duplicate the top slot
  LdG,    // push mem[A]
  StG,    // mem[A] := pop
  LdL,    // push mem[fp + A]
  StL,    // mem[fp + A] := pop
  LeaL,   // push the address fp + A
  LdI,    // top := mem[top]
  StI,    // value := pop; address := pop; mem[address] := value
  AddC,   // top := top + B (a field offset)
  Index,  // i := pop; top := top + (i - low) * size, with the bounds check of array A
  IndexS, // the same for the string part of array A
  LdGX,   // i := pop; push mem[B + (i - low)] for array A of one-slot items (a global array)
  StGX,   // v := pop; i := pop; mem[B + (i - low)] := v
  SLdG,   // push str[A] on the string stack
  SStG,   // str[A] := pop string
  SLdL,   // push str[sfp + A]
  SStL,   // str[sfp + A] := pop string
  SLeaL,  // push the string address sfp + A (on the slot stack)
  SLdI,   // address := pop slot; push str[address]
  SStI,   // s := pop string; address := pop slot; str[address] := s
  SPush,  // push string constant A
  SPop,   // drop the top string
  SConcat,
  SEq, SNe, SLt, SLe, SGt, SGe,  // pop two strings, push a boolean slot
  SCharAt,   // i := pop; s := pop string; push the character s[i]
  SCharAtI,  // i := pop; address := pop; push str[address][i]
  SSetChar,  // c := pop; i := pop; address := pop; str[address][i] := c
  CharToStr, // pop a character slot, push a one-character string
  SLenI,     // address := pop; push the length of str[address]
  AddI, SubI, MulI, DivI, ModI, NegI, AndI, OrI, XorI, NotI, ShlI, ShrI,
  EqI, NeI, LtI, LeI, GtI, GeI,
  NotB,
  AddR, SubR, MulR, DivR, NegR,
  EqR, NeR, LtR, LeR, GtR, GeR,
  IToR,      // convert the top slot from integer to real
  Jmp,       // pc := A
  Jz,        // if pop = 0 then pc := A
  Jnz,       // if pop <> 0 then pc := A
  JEqI, JNeI, JLtI, JLeI, JGtI, JGeI,  // b := pop; a := pop; if a (relation) b then pc := A
  JzKeep,    // if top = 0 then pc := A (keeping it) else pop
  JnzKeep,   // if top <> 0 then pc := A (keeping it) else pop
  ForUpL,    // if mem[fp+A] < mem[fp+C] then inc(mem[fp+A]); pc := B
  ForDownL,  // if mem[fp+A] > mem[fp+C] then dec(mem[fp+A]); pc := B
  ForUpG,    // the same with absolute addresses
  ForDownG,
  IncL,      // mem[fp+A] += B
  IncG,      // mem[A] += B
  CopyS,     // src := pop; dst := pop; copy A slots
  CopyT,     // src := pop; dst := pop; copy A strings
  Call,      // call procedure A
  Ret,
  Builtin,   // run built-in A (TScriptBuiltinOp)
  Write,     // write the top value of kind A (TScriptWriteKind); C = 1 width given, 2 width and decimals
  WriteLn,   // end the output line
};

// The built-ins that run through TScriptOp::Builtin.
enum class TScriptBuiltinOp : std::int32_t {
  IntToStr, FloatToStr, StrToInt, StrToFloat, LengthS, Copy2, Copy3, Pos, UpperCase, LowerCase, Trim,
  AbsI, AbsR, SqrI, SqrR, Sqrt, Sin, Cos, ArcTan, Exp, Ln, Round, Trunc, Frac, Int,
  Random, RandomN, Randomize, Chr, Odd,
};

enum class TScriptWriteKind : std::int32_t { Integer, Real, Boolean, Char, String };

struct TScriptInstr {
  TScriptOp Op = TScriptOp::Nop;
  std::int32_t A = 0;
  std::int32_t C = 0;
  std::int64_t B = 0;
};

// Bounds of an array as the Index instructions check them.
struct TScriptArrayInfo {
  std::int64_t Low = 0;
  std::int64_t Count = 0;
  std::int64_t SlotSize = 0;  // slots per item
  std::int64_t StrSize = 0;   // strings per item
};

enum class TScriptParamKind : std::uint8_t {
  Value,        // a number, boolean or character: one slot
  StringValue,  // one string
  Composite,    // an array or record by value: the caller passes its address pair, the call copies
  Reference,    // a var parameter: its address pair is kept in two frame slots
};

struct TScriptParamInfo {
  TScriptParamKind Kind = TScriptParamKind::Value;
  std::int64_t SlotOffset = 0;  // in the callee's frame
  std::int64_t StrOffset = 0;
  std::int64_t SlotSize = 0;    // of the type (composite and reference)
  std::int64_t StrSize = 0;
};

enum class TScriptResultKind : std::uint8_t { None, Slot, String };

struct TScriptProcedure {
  std::string Name;  // as declared; "" for the main program
  TScriptPos Pos;    // of the declaration
  std::vector<TScriptInstr> Code;
  std::vector<TScriptPos> Positions;  // the source position of each instruction
  std::vector<TScriptParamInfo> Params;
  TScriptResultKind Result = TScriptResultKind::None;  // kept at slot 0 / string 0 of the frame
  std::int64_t FrameSlots = 0;
  std::int64_t FrameStrs = 0;
  std::int64_t ParamSlots = 0;  // slots [0, ParamSlots) are result and parameters, the rest locals
};

// Procedure 0 is the main program; procedures and functions follow in the
// order of their first declaration in the text.
struct TScriptProgram {
  std::vector<TScriptProcedure> Procedures;
  std::vector<TScriptArrayInfo> Arrays;
  std::vector<std::string> Strings;

  // The procedure number of a routine by name (case-insensitive), -1 when none.
  int ProcedureNumber(const std::string& name) const;
  // The byte-code positions within procedure `procedure` whose source line is `line`.
  std::vector<int> PositionsOfLine(int procedure, int line) const;
};

}  // namespace brixa
