/*
 * Compiles a Pascal-like script into a TScriptProgram in one pass. The source is first tokenized
 * in full. A recursive-descent parser then builds typed expression trees and emits their
 * instructions into the current procedure statement by statement, and declarations take slot and
 * string room from that procedure's frame. Constant subexpressions are folded while they are
 * parsed. An error is recorded as a message; TAbort then unwinds to the nearest point where the
 * parser can resynchronise, and TStop ends compilation once MaxErrors errors have been reached.
 * CurProc, InMain, Loops, Exits and EmitPos are shared state that decide where instructions go and
 * which source position each one records.
 */
#include "script/ScriptCompiler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/ScriptBuiltins.h"

namespace brixa {

// Any kind other than Error or Warning prints as Hint; for example "[Error] (3:7): Illegal
// expression".
std::string TScriptMessage::ToString() const {
  const char* kind = Kind == TScriptMessageKind::Error ? "Error" : Kind == TScriptMessageKind::Warning ? "Warning" : "Hint";
  return std::string("[") + kind + "] (" + std::to_string(Line) + ":" + std::to_string(Column) + "): " + Text;
}

// Compares names after lower-casing ASCII A-Z only, so "DoIt" matches "doit".
int TScriptProgram::ProcedureNumber(const std::string& name) const {
  auto lower = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  const std::string wanted = lower(name);
  // The search starts at 1, so the main program (procedure 0) is never returned.
  for (std::size_t i = 1; i < Procedures.size(); ++i)
    if (lower(Procedures[i].Name) == wanted) return static_cast<int>(i);
  return -1;
}

std::vector<int> TScriptProgram::PositionsOfLine(int procedure, int line) const {
  std::vector<int> result;
  // An out-of-range procedure number gives an empty list; the indices are returned in ascending
  // order.
  if (procedure < 0 || procedure >= static_cast<int>(Procedures.size())) return result;
  const auto& positions = Procedures[static_cast<std::size_t>(procedure)].Positions;
  for (std::size_t i = 0; i < positions.size(); ++i)
    if (positions[i].Line == line) result.push_back(static_cast<int>(i));
  return result;
}

namespace {

// Largest number of slots or strings one variable may take.
constexpr std::int64_t MaxTypeSize = std::int64_t{1} << 28;
// Deepest nesting of expressions and statements the parser follows.
constexpr int MaxNesting = 200;
// The compiler gives up after this many errors.
constexpr std::size_t MaxErrors = 50;

// ---------------------------------------------------------------- types

enum class TK { Error, Integer, Real, Boolean, Char, String, Array, Record };

struct TType;

// Name is the lookup key and Spelling is used in messages. SlotOff and StrOff are the field's
// offsets within the record's slot part and string part, given out cumulatively by TypeSpec.
struct TField {
  std::string Name;  // lower-case
  std::string Spelling;
  const TType* Type = nullptr;
  std::int64_t SlotOff = 0;
  std::int64_t StrOff = 0;
};

// Slots and Strs are the type's sizes in the two memories: a String is 0 slots and 1 string, and
// every other scalar, Error included, is 1 slot. Low, High, Elem, IndexType and ArrayInfo apply to
// arrays and Fields to records; ArrayInfo indexes Program.Arrays.
struct TType {
  TK Kind = TK::Error;
  std::string Name;
  std::int64_t Low = 0;
  std::int64_t High = -1;
  const TType* Elem = nullptr;
  const TType* IndexType = nullptr;
  std::vector<TField> Fields;
  std::int64_t Slots = 1;
  std::int64_t Strs = 0;
  int ArrayInfo = -1;

  // String and the error type count as scalar here; the test only separates stack values from
  // arrays and records.
  bool IsScalar() const { return Kind != TK::Array && Kind != TK::Record; }
  bool IsOrdinal() const { return Kind == TK::Integer || Kind == TK::Char || Kind == TK::Boolean; }
  bool IsNumeric() const { return Kind == TK::Integer || Kind == TK::Real; }
  // These kinds take exactly one 8-byte slot, while a String lives in string memory.
  bool InSlot() const { return Kind == TK::Integer || Kind == TK::Real || Kind == TK::Boolean || Kind == TK::Char; }
};

struct TConstVal {
  std::int64_t I = 0;
  double R = 0.0;
  std::string S;
};

// ---------------------------------------------------------------- symbols

enum class SK { Const, Type, Var, Routine, Builtin };

// The order here does not match TScriptBuiltinOp; EmitBuiltin maps each case explicitly.
enum class TBuiltin {
  Write, WriteLn, Inc, Dec, Exit, Break, Continue, Randomize,
  IntToStr, FloatToStr, StrToInt, StrToFloat, Length, Copy, Pos, UpperCase, LowerCase, Trim,
  Abs, Sqr, Sqrt, Sin, Cos, ArcTan, Exp, Ln, Round, Trunc, Frac, Int, Random, Ord, Chr, Odd, High, Low, Pi,
};

// For a var parameter (ByRef), SlotOff is the first of two frame slots holding the argument's slot
// address and string address. Otherwise the offsets are frame-relative, or absolute in the main
// frame when Global is set.
struct TSym {
  SK Kind = SK::Var;
  std::string Spelling;
  TScriptPos Pos;
  const TType* Type = nullptr;
  TConstVal Value;
  bool Global = false;
  bool ByRef = false;
  std::int64_t SlotOff = 0;
  std::int64_t StrOff = 0;
  int Routine = -1;
  TBuiltin Builtin = TBuiltin::Write;
  mutable bool Used = false;  // a variable named anywhere after its declaration
};

struct TParam {
  std::string Name;
  TScriptPos Pos;
  const TType* Type = nullptr;
  bool ByRef = false;
};

// Proc indexes Program.Procedures. Defined stays false while only a forward heading has been seen,
// and Run reports any routine still undefined at the end.
struct TRoutine {
  std::string Spelling;
  bool IsFunction = false;
  const TType* Result = nullptr;
  std::vector<TParam> Params;
  int Proc = 0;
  bool Defined = false;
};

// ---------------------------------------------------------------- expressions

enum class EK { Const, Var, Index, StrIndex, Field, Unary, Binary, Call, Builtin, Convert };

enum class TOp { Add, Sub, Mul, Divide, IntDiv, Mod, And, Or, Xor, Shl, Shr, Eq, Ne, Lt, Le, Gt, Ge, Neg, Not };

// In the children, Index and StrIndex have the container in A and the index in B; Field, Unary and
// Convert use only A; Binary uses A and B; Call and Builtin use Args. A Convert node keeps its
// direction in Op: Add for Integer to Real, Sub for Char to String.
struct TExpr {
  EK Kind = EK::Const;
  const TType* Type = nullptr;
  TScriptPos Pos;
  TConstVal Value;
  const TSym* Sym = nullptr;
  const TField* Field = nullptr;
  TOp Op = TOp::Add;
  TBuiltin Builtin = TBuiltin::Write;
  int Routine = -1;
  int Depth = 1;  // of the tree below, kept bounded so that emitting it cannot recurse too deep
  std::unique_ptr<TExpr> A, B;
  std::vector<std::unique_ptr<TExpr>> Args;
};
using PExpr = std::unique_ptr<TExpr>;

// Only these nodes have an address. s[i] (StrIndex) is not one of them, so it cannot be a var
// argument or the source of a whole-value copy.
bool IsDesignator(const TExpr& e) { return e.Kind == EK::Var || e.Kind == EK::Index || e.Kind == EK::Field; }

// Thrown after an error that leaves the parser out of step; caught where it can resynchronise.
struct TAbort {};
// Thrown when there are too many errors to go on.
struct TStop {};

// Holds the indices of Jmp instructions emitted by Break and Continue in one loop, patched once
// the loop's exit and continue point are known.
struct TLoop {
  std::vector<std::size_t> Breaks;
  std::vector<std::size_t> Continues;
};

class TCompiler {
 public:
  // Keeps references to all three arguments, so they must outlive the compiler.
  TCompiler(const std::string& source, TScriptProgram& program, std::vector<TScriptMessage>& messages)
      : Source(source), Program(program), Messages(messages) {}

  bool Run() {
    // Procedure 0 is created first, so the main program's code goes there and routines are
    // numbered from 1.
    Program.Procedures.emplace_back();
    CurProc = 0;
    InMain = true;
    try {
      // Errors found by the lexer go through Record as well, so they count towards MaxErrors.
      Tokens = TokenizeScript(Source, [this](TScriptPos pos, const std::string& text) { Record(pos, text); });
      MakeBuiltins();
      ParseProgram();
    } catch (const TAbort&) {
    } catch (const TStop&) {
    }
    try {
      // An unsolved forward is reported only when there are no other errors, since an aborted
      // parse may never have reached the body.
      for (const TRoutine& r : Routines)
        if (!r.Defined && ErrorCount() == 0)
          Record(Program.Procedures[static_cast<std::size_t>(r.Proc)].Pos,
                 "Forward declaration of '" + r.Spelling + "' not solved");
    } catch (const TStop&) {
    }
    // The lexer reports as it reads the whole text first; list everything in text order.
    std::stable_sort(Messages.begin(), Messages.end(), [](const TScriptMessage& a, const TScriptMessage& b) {
      // stable_sort keeps messages at the same position in the order they were recorded.
      return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
    });
    // Hints only matter once the text compiles.
    if (ErrorCount() > 0)
      std::erase_if(Messages, [](const TScriptMessage& m) { return m.Kind != TScriptMessageKind::Error; });
    // Succeeds only when no Error-kind message was recorded.
    return ErrorCount() == 0;
  }

 private:
  const std::string& Source;
  TScriptProgram& Program;
  std::vector<TScriptMessage>& Messages;
  std::vector<TScriptToken> Tokens;
  // Next never moves past the last token, so Cur and PeekTok always refer to a valid token.
  std::size_t Tok = 0;

  // Deques keep element addresses stable as they grow; the TType*, TSym* and TField* pointers held
  // in scopes and expression trees rely on this.
  std::deque<TType> Types;
  std::deque<TSym> Syms;
  // Holds the scope stack. Index 0 holds the predeclared names and index 1 the program's globals;
  // a third scope exists only while a routine body is compiled.
  std::vector<std::unordered_map<std::string, TSym*>> Scopes;
  std::vector<TRoutine> Routines;

  const TType* TError = nullptr;
  const TType* TInt = nullptr;
  const TType* TReal = nullptr;
  const TType* TBool = nullptr;
  const TType* TChar = nullptr;
  const TType* TStr = nullptr;

  std::size_t CurProc = 0;  // the procedure being emitted
  // The procedure is looked up on each call because Program.Procedures grows as routines are
  // declared, and growth would invalidate a stored reference.
  TScriptProcedure& P() { return Program.Procedures[CurProc]; }
  // When true, hidden temporaries use the global load and store ops, because the main frame uses
  // absolute addresses.
  bool InMain = true;
  int CurRoutine = -1;
  const TSym* CurResult = nullptr;  // the result variable of the function being compiled
  std::vector<TLoop> Loops;
  // Holds the Jmp instructions emitted by Exit in the current procedure, all patched to its
  // closing Ret.
  std::vector<std::size_t> Exits;
  // The current depth counted by TNestGuard.
  int Nesting = 0;
  // The source position stamped on each emitted instruction; callers set it before emitting so
  // that the debug map points at the right token.
  TScriptPos EmitPos;

  // ------------------------------------------------------------ messages

  std::size_t ErrorCount() const {
    // Only Error-kind messages count, so hints do not bring the compiler nearer to MaxErrors.
    std::size_t n = 0;
    for (const auto& m : Messages)
      if (m.Kind == TScriptMessageKind::Error) ++n;
    return n;
  }

  void Record(TScriptPos pos, const std::string& text) {
    // Keeps one error per position: a second error at the same line and column is dropped, which
    // stops a parser that is resynchronising from repeating itself.
    for (const auto& m : Messages)
      if (m.Line == pos.Line && m.Column == pos.Column && m.Kind == TScriptMessageKind::Error) return;
    Messages.push_back(TScriptMessage{TScriptMessageKind::Error, text, pos.Line, pos.Column});
    // At MaxErrors (50), "Too many errors" is added and TStop is thrown, so any call to Record may
    // unwind out to Run.
    if (ErrorCount() >= MaxErrors) {
      Messages.push_back(TScriptMessage{TScriptMessageKind::Error, "Too many errors", pos.Line, pos.Column});
      throw TStop{};
    }
  }

  // Hints about variables of the innermost scope that nothing refers to.
  void HintUnusedVariables() {
    // Looks only at the innermost scope. The Line > 0 test skips symbols that were declared
    // without a source position.
    for (const auto& [name, sym] : Scopes.back())
      if (sym->Kind == SK::Var && !sym->Used && sym->Pos.Line > 0)
        Messages.push_back(TScriptMessage{TScriptMessageKind::Hint, "Variable '" + sym->Spelling + "' is declared but never used",
                                          sym->Pos.Line, sym->Pos.Column});
  }

  // Throws even when Record dropped the message as a duplicate, so the caller always unwinds to a
  // resynchronisation point.
  [[noreturn]] void Fail(TScriptPos pos, const std::string& text) {
    Record(pos, text);
    throw TAbort{};
  }

  // ------------------------------------------------------------ tokens

  const TScriptToken& Cur() const { return Tokens[Tok]; }
  const TScriptToken& PeekTok(std::size_t ahead = 1) const {
    // Clamped to the last token, so looking ahead near the end is valid.
    return Tokens[std::min(Tok + ahead, Tokens.size() - 1)];
  }
  void Next() {
    if (Tok + 1 < Tokens.size()) ++Tok;
  }
  bool AtEnd() const { return Cur().Kind == TScriptTokenKind::EndOfFile; }
  bool IsKw(const char* k) const { return Cur().Kind == TScriptTokenKind::Keyword && Cur().Text == k; }
  bool IsSym(const char* s) const { return Cur().Kind == TScriptTokenKind::Symbol && Cur().Text == s; }
  bool AcceptKw(const char* k) {
    if (!IsKw(k)) return false;
    Next();
    return true;
  }
  bool AcceptSym(const char* s) {
    if (!IsSym(s)) return false;
    Next();
    return true;
  }

  static std::string Describe(const TScriptToken& t) {
    if (t.Kind == TScriptTokenKind::EndOfFile) return "end of file";
    if (t.Kind == TScriptTokenKind::StringLiteral) return "string constant";
    return "'" + t.Spelling + "'";
  }

  [[noreturn]] void Expected(const std::string& what) { Fail(Cur().Pos, what + " expected but " + Describe(Cur()) + " found"); }
  void ExpectKw(const char* k) {
    if (!AcceptKw(k)) Expected(std::string("'") + k + "'");
  }
  void ExpectSym(const char* s) {
    if (!AcceptSym(s)) Expected(std::string("'") + s + "'");
  }
  // Returns the token's Text, which is the lookup key; callers read Tokens[Tok - 1].Spelling
  // straight afterwards for the spelling as written.
  std::string ExpectIdent() {
    if (Cur().Kind != TScriptTokenKind::Identifier) Expected("Identifier");
    std::string name = Cur().Text;
    Next();
    return name;
  }

  // Limits recursion through Statement, Expression, Factor and TypeSpec to MaxNesting (200)
  // levels.
  struct TNestGuard {
    TCompiler& C;
    explicit TNestGuard(TCompiler& c) : C(c) {
      if (++C.Nesting > MaxNesting) {
        // The count is undone by hand because the destructor does not run when the constructor
        // throws.
        --C.Nesting;
        C.Fail(C.Cur().Pos, "Nesting too deep");
      }
    }
    ~TNestGuard() { --C.Nesting; }
  };

  // ------------------------------------------------------------ types and scopes

  const TType* NewType(TType t) {
    // A deque push_back keeps earlier elements in place, so the returned pointer stays valid.
    Types.push_back(std::move(t));
    return &Types.back();
  }

  const TType* Scalar(TK kind, const char* name) {
    TType t;
    t.Kind = kind;
    t.Name = name;
    t.Slots = kind == TK::String ? 0 : 1;
    t.Strs = kind == TK::String ? 1 : 0;
    return NewType(std::move(t));
  }

  // Shadowing outer scopes is allowed. A duplicate in the same scope is reported but still
  // replaces the map entry, so later uses find the newer symbol.
  TSym* Declare(const std::string& name, TSym sym) {
    auto& scope = Scopes.back();
    if (scope.count(name) != 0) Record(sym.Pos, "Duplicate identifier '" + sym.Spelling + "'");
    Syms.push_back(std::move(sym));
    scope[name] = &Syms.back();
    return &Syms.back();
  }

  TSym* Lookup(const std::string& name) const {
    // Searches the innermost scope first, so locals hide globals and globals hide the predeclared
    // names.
    for (auto it = Scopes.rbegin(); it != Scopes.rend(); ++it) {
      auto found = it->find(name);
      if (found != it->end()) return found->second;
    }
    return nullptr;
  }

  // Must run before parsing. It creates the basic types, fills scope 0 with the predeclared names
  // and then opens scope 1, so a program may redeclare a name such as "write" without a duplicate
  // error.
  void MakeBuiltins() {
    TError = Scalar(TK::Error, "<error>");
    TInt = Scalar(TK::Integer, "Integer");
    TReal = Scalar(TK::Real, "Real");
    TBool = Scalar(TK::Boolean, "Boolean");
    TChar = Scalar(TK::Char, "Char");
    TStr = Scalar(TK::String, "String");
    Scopes.emplace_back();
    auto type = [this](const char* name, const TType* t) {
      TSym s;
      s.Kind = SK::Type;
      s.Spelling = name;
      s.Type = t;
      Declare(name, std::move(s));
    };
    // Several names share one type, so byte and cardinal are the same 64-bit Integer and no range
    // is enforced.
    type("integer", TInt);
    type("int64", TInt);
    type("longint", TInt);
    type("cardinal", TInt);
    type("word", TInt);
    type("byte", TInt);
    type("real", TReal);
    type("double", TReal);
    type("single", TReal);
    type("extended", TReal);
    type("boolean", TBool);
    type("char", TChar);
    type("string", TStr);
    type("ansistring", TStr);
    auto constant = [this](const char* name, const TType* t, std::int64_t i) {
      TSym s;
      s.Kind = SK::Const;
      s.Spelling = name;
      s.Type = t;
      s.Value.I = i;
      Declare(name, std::move(s));
    };
    constant("true", TBool, 1);
    constant("false", TBool, 0);
    // MaxInt is the int64 maximum, 9223372036854775807.
    constant("maxint", TInt, std::numeric_limits<std::int64_t>::max());
    const std::pair<const char*, TBuiltin> builtins[] = {
        {"write", TBuiltin::Write},         {"writeln", TBuiltin::WriteLn},       {"inc", TBuiltin::Inc},
        {"dec", TBuiltin::Dec},             {"exit", TBuiltin::Exit},             {"break", TBuiltin::Break},
        {"continue", TBuiltin::Continue},   {"randomize", TBuiltin::Randomize},   {"inttostr", TBuiltin::IntToStr},
        {"floattostr", TBuiltin::FloatToStr}, {"strtoint", TBuiltin::StrToInt},   {"strtofloat", TBuiltin::StrToFloat},
        {"length", TBuiltin::Length},       {"copy", TBuiltin::Copy},             {"pos", TBuiltin::Pos},
        {"uppercase", TBuiltin::UpperCase}, {"lowercase", TBuiltin::LowerCase},   {"trim", TBuiltin::Trim},
        {"abs", TBuiltin::Abs},             {"sqr", TBuiltin::Sqr},               {"sqrt", TBuiltin::Sqrt},
        {"sin", TBuiltin::Sin},             {"cos", TBuiltin::Cos},               {"arctan", TBuiltin::ArcTan},
        {"exp", TBuiltin::Exp},             {"ln", TBuiltin::Ln},                 {"round", TBuiltin::Round},
        {"trunc", TBuiltin::Trunc},         {"frac", TBuiltin::Frac},             {"int", TBuiltin::Int},
        {"random", TBuiltin::Random},       {"ord", TBuiltin::Ord},               {"chr", TBuiltin::Chr},
        {"odd", TBuiltin::Odd},             {"high", TBuiltin::High},             {"low", TBuiltin::Low},
        {"pi", TBuiltin::Pi},
    };
    for (const auto& [name, id] : builtins) {
      TSym s;
      s.Kind = SK::Builtin;
      s.Spelling = name;
      s.Builtin = id;
      Declare(name, std::move(s));
    }
    Scopes.emplace_back();  // the program's own global scope
  }

  static std::string TypeName(const TType* t) {
    // An anonymous array is described by its structure, for example "array[1..10] of Integer".
    if (t->Kind == TK::Array && t->Name.empty())
      return "array[" + std::to_string(t->Low) + ".." + std::to_string(t->High) + "] of " + TypeName(t->Elem);
    if (t->Kind == TK::Record && t->Name.empty()) return "record";
    return t->Name;
  }

  // Arrays compare by bounds and element type, records only by identity and scalars by kind. Two
  // separate "array[1..3] of Integer" types therefore match, but two identical record declarations
  // do not.
  static bool SameType(const TType* a, const TType* b) {
    if (a == b) return true;
    if (a->Kind != b->Kind) return false;
    if (a->Kind == TK::Array) return a->Low == b->Low && a->High == b->High && SameType(a->Elem, b->Elem);
    if (a->Kind == TK::Record) return false;
    return true;
  }

  // ------------------------------------------------------------ emitting

  std::size_t Emit(TScriptOp op, std::int32_t a = 0, std::int64_t b = 0, std::int32_t c = 0) {
    // The initialiser order {op, a, c, b} follows TScriptInstr's member order Op, A, C, B. Each
    // instruction gets a Positions entry, which keeps both vectors the same length.
    P().Code.push_back(TScriptInstr{op, a, c, b});
    P().Positions.push_back(EmitPos);
    // Returns the index so that a jump can be patched later.
    return P().Code.size() - 1;
  }
  std::size_t Here() { return P().Code.size(); }
  // Jump targets are always kept in A.
  void Patch(std::size_t at, std::size_t target) { P().Code[at].A = static_cast<std::int32_t>(target); }
  void PatchAll(const std::vector<std::size_t>& list, std::size_t target) {
    for (std::size_t at : list) Patch(at, target);
  }

  std::int64_t AllocSlots(std::int64_t n) {
    // Bump allocation in the current frame; in the main program these offsets are the globals'
    // absolute addresses.
    const std::int64_t at = P().FrameSlots;
    P().FrameSlots += n;
    // A frame may hold up to twice MaxTypeSize (2^29) slots; the error points at the current
    // token.
    if (P().FrameSlots > MaxTypeSize * 2) Fail(Cur().Pos, "Data too large");
    return at;
  }
  std::int64_t AllocStrs(std::int64_t n) {
    const std::int64_t at = P().FrameStrs;
    P().FrameStrs += n;
    if (P().FrameStrs > MaxTypeSize * 2) Fail(Cur().Pos, "Data too large");
    return at;
  }

  // A hidden slot of the current frame (loop ends, case selectors).
  std::int32_t TempSlot() { return static_cast<std::int32_t>(AllocSlots(1)); }
  // The hidden slot belongs to the frame being emitted, so the main program addresses it
  // absolutely and a routine addresses it relative to fp.
  void LoadTemp(std::int32_t t) { Emit(InMain ? TScriptOp::LdG : TScriptOp::LdL, t); }
  void StoreTemp(std::int32_t t) { Emit(InMain ? TScriptOp::StG : TScriptOp::StL, t); }

  // ------------------------------------------------------------ program structure

  void ParseProgram() {
    // The program heading is optional; an error inside it skips to its ';' and compilation goes
    // on.
    if (AcceptKw("program")) {
      try {
        ExpectIdent();
        if (AcceptSym("(")) {
          do ExpectIdent();
          while (AcceptSym(","));
          ExpectSym(")");
        }
        ExpectSym(";");
      } catch (const TAbort&) {
        SkipPast(";");
      }
    }
    if (IsKw("uses")) {
      // The uses clause is reported and skipped, and declarations are still compiled.
      Record(Cur().Pos, "Units are not supported");
      SkipPast(";");
    }
    Declarations(true);
    EmitPos = Cur().Pos;
    ExpectKw("begin");
    Block();
    EmitPos = Cur().Pos;
    // Exit in the main program jumps to this final Ret.
    PatchAll(Exits, Here());
    Exits.clear();
    Emit(TScriptOp::Ret);
    if (!AcceptKw("end")) Expected("'end'");
    // The final '.' is checked but not consumed, and nothing after it is read.
    if (!IsSym(".")) Expected("'.'");
    // Scopes.back() is the global scope here, so this hints about unused global variables.
    HintUnusedVariables();
  }

  // Skips to just after the next `what` at this nesting level (or to the end).
  void SkipPast(const char* what) {
    while (!AtEnd() && !IsSym(what)) Next();
    AcceptSym(what);
  }

  // The statements up to the closing `end` (not consumed).
  void Block() {
    StatementSequence();
  }

  // section remembers the last section keyword, so that after a recovery a line starting with an
  // identifier carries on in the same section.
  void Declarations(bool global) {
    enum class TSection { None, Const, Type, Var } section = TSection::None;
    for (;;) {
      const std::size_t before = Tok;
      try {
        if (AcceptKw("const")) {
          section = TSection::Const;
          ConstSection();
        } else if (AcceptKw("type")) {
          section = TSection::Type;
          TypeSection();
        } else if (AcceptKw("var")) {
          section = TSection::Var;
          VarSection(global);
        } else if (IsKw("procedure") || IsKw("function")) {
          section = TSection::None;
          // Nested routines are refused; the recovery below skips to the next section keyword or
          // begin.
          if (!global) Fail(Cur().Pos, "Nested routines are not supported");
          RoutineDeclaration();
        } else if (IsKw("begin") || AtEnd()) {
          return;
        } else if (AtDeclarationStart() && section == TSection::Const) {
          ConstSection();
        } else if (AtDeclarationStart() && section == TSection::Type) {
          TypeSection();
        } else if (AtDeclarationStart() && section == TSection::Var) {
          VarSection(global);
        } else {
          Expected("'begin'");
        }
      } catch (const TAbort&) {
        SkipToDeclaration();
        // If recovery did not move, one token is skipped so that the loop always makes progress.
        if (Tok == before) Next();
      }
    }
  }

  // After an error in a declaration: on to the next section keyword or `begin`.
  void SkipToDeclaration() {
    while (!AtEnd()) {
      if (IsKw("const") || IsKw("type") || IsKw("var") || IsKw("procedure") || IsKw("function") || IsKw("begin")) return;
      if (IsSym(";")) {
        Next();
        // Resumes only at "name :", "name =" or "name ,", which look like another declaration of
        // the current section.
        if (Cur().Kind == TScriptTokenKind::Identifier && (PeekTok().Text == ":" || PeekTok().Text == "=" || PeekTok().Text == ","))
          return;  // the next declaration of the same section
        continue;
      }
      Next();
    }
  }

  bool AtDeclarationStart() const { return Cur().Kind == TScriptTokenKind::Identifier; }

  // The value must fold to a constant. A non-constant value is reported and the name is not
  // declared, so later uses report it as unknown.
  void ConstSection() {
    do {
      const TScriptToken& name = Cur();
      const std::string key = ExpectIdent();
      const std::string spelling = Tokens[Tok - 1].Spelling;
      const TScriptPos pos = name.Pos;
      ExpectSym("=");
      PExpr e = Expression();
      ExpectSym(";");
      if (e->Kind != EK::Const) {
        Record(e->Pos, "Constant expression expected");
        continue;
      }
      TSym s;
      s.Kind = SK::Const;
      s.Spelling = spelling;
      s.Pos = pos;
      s.Type = e->Type;
      s.Value = e->Value;
      Declare(key, std::move(s));
    } while (AtDeclarationStart());
  }

  void TypeSection() {
    do {
      const TScriptPos pos = Cur().Pos;
      const std::string key = ExpectIdent();
      const std::string spelling = Tokens[Tok - 1].Spelling;
      ExpectSym("=");
      const TType* t = TypeSpec();
      ExpectSym(";");
      // An anonymous array or record takes the declared name, so messages use that name instead of
      // the structure; the cast works because every type is owned by the Types deque.
      if ((t->Kind == TK::Array || t->Kind == TK::Record) && t->Name.empty()) const_cast<TType*>(t)->Name = spelling;
      TSym s;
      s.Kind = SK::Type;
      s.Spelling = spelling;
      s.Pos = pos;
      s.Type = t;
      Declare(key, std::move(s));
    } while (AtDeclarationStart());
  }

  struct TNames {
    std::vector<std::string> Keys;
    std::vector<std::string> Spellings;
    std::vector<TScriptPos> Positions;
  };

  TNames IdentList() {
    TNames names;
    do {
      names.Positions.push_back(Cur().Pos);
      names.Keys.push_back(ExpectIdent());
      names.Spellings.push_back(Tokens[Tok - 1].Spelling);
    } while (AcceptSym(","));
    return names;
  }

  void VarSection(bool global) {
    do {
      TNames names = IdentList();
      ExpectSym(":");
      const TType* t = TypeSpec();
      ExpectSym(";");
      // The type is parsed once and shared, but each name gets its own storage.
      for (std::size_t i = 0; i < names.Keys.size(); ++i) DeclareVar(names.Keys[i], names.Spellings[i], names.Positions[i], t, global);
    } while (AtDeclarationStart());
  }

  // global decides whether the offsets are absolute (main frame) or relative to the routine's
  // frame.
  TSym* DeclareVar(const std::string& key, const std::string& spelling, TScriptPos pos, const TType* t, bool global) {
    TSym s;
    s.Kind = SK::Var;
    s.Spelling = spelling;
    s.Pos = pos;
    s.Type = t;
    s.Global = global;
    s.SlotOff = AllocSlots(t->Slots);
    s.StrOff = AllocStrs(t->Strs);
    return Declare(key, std::move(s));
  }

  const TType* TypeSpec() {
    TNestGuard guard(*this);
    const TScriptPos pos = Cur().Pos;
    if (AcceptKw("array")) {
      ExpectSym("[");
      std::vector<std::pair<PExpr, PExpr>> ranges;
      do {
        PExpr low = Expression();
        ExpectSym("..");
        PExpr high = Expression();
        ranges.emplace_back(std::move(low), std::move(high));
      } while (AcceptSym(","));
      ExpectSym("]");
      ExpectKw("of");
      const TType* elem = TypeSpec();
      // Several ranges build nested arrays from the last range outwards: "array[1..2, 0..3] of T"
      // becomes array[1..2] of array[0..3] of T.
      for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) elem = ArrayType(pos, *it->first, *it->second, elem);
      return elem;
    }
    if (AcceptKw("record")) {
      TType t;
      t.Kind = TK::Record;
      // A record starts empty, unlike a scalar's default of one slot.
      t.Slots = 0;
      t.Strs = 0;
      while (!IsKw("end")) {
        TNames names = IdentList();
        ExpectSym(":");
        const TType* ft = TypeSpec();
        for (std::size_t i = 0; i < names.Keys.size(); ++i) {
          for (const TField& f : t.Fields)
            if (f.Name == names.Keys[i]) Record(names.Positions[i], "Duplicate identifier '" + names.Spellings[i] + "'");
          // Fields are laid out in order. For example "a: Integer; s: String; b: Real" puts a at
          // slot 0, s at string 0 and b at slot 1, for a record of 2 slots and 1 string.
          t.Fields.push_back(TField{names.Keys[i], names.Spellings[i], ft, t.Slots, t.Strs});
          t.Slots += ft->Slots;
          t.Strs += ft->Strs;
          if (t.Slots > MaxTypeSize || t.Strs > MaxTypeSize) Fail(pos, "Type too large");
        }
        // Fields are separated by ';', and the last one may leave it out before end.
        if (!AcceptSym(";")) break;
      }
      ExpectKw("end");
      return NewType(std::move(t));
    }
    if (Cur().Kind == TScriptTokenKind::Identifier) {
      const std::string spelling = Cur().Spelling;
      TSym* s = Lookup(Cur().Text);
      Next();
      if (s == nullptr) Fail(pos, "Unknown identifier '" + spelling + "'");
      if (s->Kind != SK::Type) Fail(pos, "Type identifier expected");
      return s->Type;
    }
    Expected("Type");
  }

  const TType* ArrayType(TScriptPos pos, const TExpr& low, const TExpr& high, const TType* elem) {
    // Both bounds must be constants of the same ordinal kind, so 'a'..'z' and 1..10 are valid but
    // 1..'z' is not.
    if (low.Kind != EK::Const || high.Kind != EK::Const) Fail(low.Pos, "Constant expression expected");
    if (!low.Type->IsOrdinal() || low.Type->Kind != high.Type->Kind) Fail(low.Pos, "Ordinal type expected");
    if (high.Value.I < low.Value.I) Fail(high.Pos, "Upper bound below lower bound");
    TType t;
    t.Kind = TK::Array;
    t.Low = low.Value.I;
    t.High = high.Value.I;
    t.Elem = elem;
    t.IndexType = low.Type;
    // The count is worked out in unsigned arithmetic. 1..10 gives 10, while -2^63..2^63-1 wraps to
    // 0 and is rejected below.
    const std::int64_t count = static_cast<std::int64_t>(static_cast<std::uint64_t>(t.High) - static_cast<std::uint64_t>(t.Low)) + 1;
    // Dividing MaxTypeSize instead of multiplying count keeps the size check itself from
    // overflowing.
    if (count <= 0 || count > MaxTypeSize || (elem->Slots > 0 && count > MaxTypeSize / elem->Slots) ||
        (elem->Strs > 0 && count > MaxTypeSize / elem->Strs))
      Fail(pos, "Type too large");
    t.Slots = count * elem->Slots;
    t.Strs = count * elem->Strs;
    // Each array type gets its own TScriptArrayInfo, which the Index, IndexS, LdGX and StGX
    // instructions use at run time for the bounds and item size.
    t.ArrayInfo = static_cast<int>(Program.Arrays.size());
    Program.Arrays.push_back(TScriptArrayInfo{t.Low, count, elem->Slots, elem->Strs});
    return NewType(std::move(t));
  }

  // procedure Name(params); or function Name(params): Type; then forward; or a body.
  void RoutineDeclaration() {
    // Parses the heading, matches it with an earlier forward declaration, and then either stops at
    // "forward" or compiles the body.
    const bool isFunction = IsKw("function");
    Next();
    const TScriptPos pos = Cur().Pos;
    TRoutine r;
    r.IsFunction = isFunction;
    std::string key;
    bool headingOk = true;
    try {
      key = ExpectIdent();
      r.Spelling = Tokens[Tok - 1].Spelling;
      if (AcceptSym("(")) {
        if (!IsSym(")")) {
          do {
            const bool byRef = AcceptKw("var");
            // const parameters are accepted and treated as value parameters.
            if (!byRef) AcceptKw("const");
            TNames names = IdentList();
            ExpectSym(":");
            const TType* t = TypeSpec();
            for (std::size_t i = 0; i < names.Keys.size(); ++i)
              r.Params.push_back(TParam{names.Spellings[i], names.Positions[i], t, byRef});
          } while (AcceptSym(";"));
        }
        ExpectSym(")");
      }
      if (isFunction) {
        ExpectSym(":");
        const TScriptPos typePos = Cur().Pos;
        r.Result = TypeSpec();
        // The result must be a scalar, and String counts as one.
        if (!r.Result->IsScalar()) Fail(typePos, "Function result must be a simple type");
      }
      ExpectSym(";");
    } catch (const TAbort&) {
      // Compile the body anyway, with what the heading gave, so its errors are found too.
      headingOk = false;
      SkipPast(";");
      // An unreadable result type becomes the error type, so assignments to the result inside the
      // body raise no follow-on errors.
      if (isFunction && r.Result == nullptr) r.Result = TError;
    }

    // A routine declared forward gets its body here.
    int index = -1;
    // Only the global scope is searched, since routines are declared only there.
    TSym* existing = !key.empty() && Scopes.back().count(key) != 0 ? Scopes.back()[key] : nullptr;
    // A name that is already defined, or is not a routine, takes the else branch, where Declare
    // reports a duplicate identifier.
    if (existing != nullptr && existing->Kind == SK::Routine && !Routines[static_cast<std::size_t>(existing->Routine)].Defined) {
      index = existing->Routine;
      const TRoutine& old = Routines[static_cast<std::size_t>(index)];
      // The headings must match exactly. The body is then compiled with the stored routine, so the
      // forward heading's parameter names and types are the ones in force.
      bool same = old.IsFunction == r.IsFunction && old.Params.size() == r.Params.size() &&
                  (old.Result == nullptr) == (r.Result == nullptr) && (r.Result == nullptr || SameType(old.Result, r.Result));
      for (std::size_t i = 0; same && i < r.Params.size(); ++i)
        same = old.Params[i].ByRef == r.Params[i].ByRef && SameType(old.Params[i].Type, r.Params[i].Type);
      // After a broken heading the mismatch message is left out, since it would only echo the
      // first error.
      if (!same && headingOk) Record(pos, "Declaration of '" + r.Spelling + "' differs from its forward declaration");
    } else {
      index = static_cast<int>(Routines.size());
      // Procedure numbers follow the order of first declaration, as TScriptProgram documents.
      r.Proc = static_cast<int>(Program.Procedures.size());
      Program.Procedures.emplace_back();
      Program.Procedures.back().Name = r.Spelling;
      Program.Procedures.back().Pos = pos;
      Routines.push_back(r);
      // With no name the routine still gets a procedure, so its body is checked, but nothing can
      // call it.
      if (!key.empty()) {
        TSym s;
        s.Kind = SK::Routine;
        s.Spelling = r.Spelling;
        s.Pos = pos;
        s.Routine = index;
        Declare(key, std::move(s));
      }
    }
    // "forward" is read as an identifier, not a keyword.
    if (Cur().Kind == TScriptTokenKind::Identifier && Cur().Text == "forward") {
      Next();
      ExpectSym(";");
      return;
    }
    RoutineBody(index);
  }

  void RoutineBody(int index) {
    TRoutine& routine = Routines[static_cast<std::size_t>(index)];
    routine.Defined = true;
    // Redirects emission to the routine's procedure until the end of the body; the main program's
    // state is restored at the end.
    CurProc = static_cast<std::size_t>(routine.Proc);
    InMain = false;
    CurRoutine = index;
    Scopes.emplace_back();
    // Frame layout starts from zero here, whether the procedure is new or was reserved by a
    // forward heading.
    P().Code.clear();
    P().Positions.clear();
    P().Params.clear();
    P().FrameSlots = 0;
    P().FrameStrs = 0;

    const TType* result = routine.Result;
    // The result comes first, at slot 0 or string 0. For function F(a: Integer; var s: String):
    // Integer that gives result slot 0, a slot 1, s slots 2-3 and ParamSlots 4.
    if (result != nullptr) {
      P().Result = result->Kind == TK::String ? TScriptResultKind::String : TScriptResultKind::Slot;
      AllocSlots(result->Slots);
      AllocStrs(result->Strs);
    }
    for (const TParam& p : routine.Params) {
      TSym s;
      s.Kind = SK::Var;
      s.Spelling = p.Name;
      s.Pos = p.Pos;
      s.Type = p.Type;
      s.ByRef = p.ByRef;
      s.Used = true;  // parameters are part of the heading, used or not
      TScriptParamInfo info;
      info.SlotSize = p.Type->Slots;
      info.StrSize = p.Type->Strs;
      if (p.ByRef) {
        info.Kind = TScriptParamKind::Reference;
        // A var parameter takes two slots: the argument's slot address at SlotOff and its string
        // address at SlotOff + 1.
        s.SlotOff = info.SlotOffset = AllocSlots(2);
      } else {
        info.Kind = p.Type->InSlot() ? TScriptParamKind::Value
                    : p.Type->Kind == TK::String ? TScriptParamKind::StringValue
                                                 : TScriptParamKind::Composite;
        s.SlotOff = info.SlotOffset = AllocSlots(p.Type->Slots);
        s.StrOff = info.StrOffset = AllocStrs(p.Type->Strs);
      }
      P().Params.push_back(info);
      // The key is lower-cased from the parameter's spelling.
      std::string key = p.Name;
      for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      Declare(key, std::move(s));
    }
    P().ParamSlots = P().FrameSlots;
    CurResult = nullptr;
    if (result != nullptr) {
      // The hidden result variable has default offsets of 0, which match where the result was
      // allocated, and it is local (Global is false).
      TSym s;
      s.Kind = SK::Var;
      s.Spelling = "Result";
      s.Type = result;
      s.Used = true;
      Syms.push_back(std::move(s));
      CurResult = &Syms.back();
      // "Result" names the result only when no parameter already has that name.
      if (Scopes.back().count("result") == 0) Scopes.back()["result"] = &Syms.back();
    }
    try {
      Declarations(false);
      EmitPos = Cur().Pos;
      ExpectKw("begin");
      Block();
      EmitPos = Cur().Pos;
      ExpectKw("end");
      ExpectSym(";");
    } catch (const TAbort&) {
      SkipPast(";");
    }
    // Exits are patched even after errors, so every jump target recorded in the routine is valid.
    PatchAll(Exits, Here());
    Exits.clear();
    Emit(TScriptOp::Ret);
    HintUnusedVariables();
    // Dropping the scope takes the routine's locals and parameters out of view.
    Scopes.pop_back();
    CurProc = 0;
    InMain = true;
    CurRoutine = -1;
    CurResult = nullptr;
  }

  // ------------------------------------------------------------ statements

  bool AtSequenceEnd() const { return AtEnd() || IsKw("end") || IsKw("until"); }

  void StatementSequence() {
    for (;;) {
      // An empty sequence such as "begin end" emits nothing.
      if (AtSequenceEnd()) return;
      const std::size_t before = Tok;
      try {
        Statement();
      } catch (const TAbort&) {
        SkipStatement();
      }
      if (AcceptSym(";")) continue;
      if (AtSequenceEnd()) return;
      Record(Cur().Pos, "';' expected but " + Describe(Cur()) + " found");
      // When a missing ';' is reported without moving, one token is skipped to keep the loop going
      // forward.
      if (Tok == before) Next();
    }
  }

  // After an error in a statement: on to its ';' or to the `end`/`until` closing the sequence.
  void SkipStatement() {
    // Counts nested begin, case, record and repeat so that an end, until or ';' inside them does
    // not stop the skip. An unmatched end or until at depth 0 stops it without being consumed.
    int depth = 0;
    while (!AtEnd()) {
      if (IsKw("begin") || IsKw("case") || IsKw("record") || IsKw("repeat")) {
        ++depth;
      } else if (IsKw("end") || IsKw("until")) {
        if (depth == 0) return;
        --depth;
      } else if (IsSym(";") && depth == 0) {
        return;
      }
      Next();
    }
  }

  void Statement() {
    TNestGuard guard(*this);
    const TScriptToken& t = Cur();
    // The statement's instructions are attributed to its first token unless later code sets
    // EmitPos again.
    EmitPos = t.Pos;
    if (t.Kind == TScriptTokenKind::Keyword) {
      if (t.Text == "begin") {
        Next();
        StatementSequence();
        ExpectKw("end");
      } else if (t.Text == "if") {
        IfStatement();
      } else if (t.Text == "while") {
        WhileStatement();
      } else if (t.Text == "repeat") {
        RepeatStatement();
      } else if (t.Text == "for") {
        ForStatement();
      } else if (t.Text == "case") {
        CaseStatement();
      } else if (t.Text == "else" || t.Text == "then" || t.Text == "do" || t.Text == "of") {
        Fail(t.Pos, "Illegal expression");
      } else {
        Fail(t.Pos, "Statement expected but " + Describe(t) + " found");
      }
      return;
    }
    if (t.Kind != TScriptTokenKind::Identifier) {
      // An empty statement consumes nothing; StatementSequence takes the ';'.
      if (IsSym(";")) return;  // empty statement
      Fail(t.Pos, "Illegal expression");
    }
    IdentifierStatement();
  }

  PExpr Condition() {
    PExpr c = Expression();
    // A non-boolean condition is reported, but the compiler carries on so that errors further on
    // are still found.
    if (c->Type->Kind != TK::Boolean && c->Type->Kind != TK::Error) Record(c->Pos, "Boolean expression expected");
    return c;
  }

  // Emits condition `c` and a jump to `target` taken when it is `when`; returns
  // the jump's index. An integer comparison and its jump become one instruction.
  std::size_t EmitConditionalJump(const TExpr& c, bool when, std::size_t target) {
    EmitValue(c);
    const bool relation = c.Kind == EK::Binary && (c.Op == TOp::Eq || c.Op == TOp::Ne || c.Op == TOp::Lt || c.Op == TOp::Le ||
                                                   c.Op == TOp::Gt || c.Op == TOp::Ge);
    // Binary stored the operand kind in Value.I. Folded relations are constants, so they take the
    // general Jz/Jnz path.
    const TK operand = relation ? static_cast<TK>(c.Value.I) : TK::Error;
    if (relation && (operand == TK::Integer || operand == TK::Char || operand == TK::Boolean)) {
      // EmitBinary ended with the comparison; no jump lands on it.
      TScriptInstr& last = P().Code.back();
      static constexpr std::pair<TScriptOp, TScriptOp> fused[] = {
          {TScriptOp::EqI, TScriptOp::JEqI}, {TScriptOp::NeI, TScriptOp::JNeI}, {TScriptOp::LtI, TScriptOp::JLtI},
          {TScriptOp::LeI, TScriptOp::JLeI}, {TScriptOp::GtI, TScriptOp::JGtI}, {TScriptOp::GeI, TScriptOp::JGeI}};
      static constexpr std::pair<TScriptOp, TScriptOp> negated[] = {
          {TScriptOp::EqI, TScriptOp::NeI}, {TScriptOp::NeI, TScriptOp::EqI}, {TScriptOp::LtI, TScriptOp::GeI},
          {TScriptOp::LeI, TScriptOp::GtI}, {TScriptOp::GtI, TScriptOp::LeI}, {TScriptOp::GeI, TScriptOp::LtI}};
      // For example, "if a < b then" with when = false turns LtI into GeI and then into JGeI, a
      // single instruction that pops both operands and jumps past the then branch.
      TScriptOp compare = last.Op;
      if (!when)
        for (const auto& [from, to] : negated)
          if (from == last.Op) compare = to;
      for (const auto& [from, to] : fused)
        if (from == compare) {
          last.Op = to;
          last.A = static_cast<std::int32_t>(target);
          return P().Code.size() - 1;
        }
    }
    // The general case tests a boolean slot, e.g. a variable or an "and" result.
    return Emit(when ? TScriptOp::Jnz : TScriptOp::Jz, static_cast<std::int32_t>(target));
  }

  void IfStatement() {
    Next();
    PExpr c = Condition();
    ExpectKw("then");
    // The target 0 is a placeholder, patched once the else part or the end is reached.
    const std::size_t toElse = EmitConditionalJump(*c, false, 0);
    // When "then" is followed directly by "else", the then branch is empty.
    if (!IsKw("else")) Statement();
    if (AcceptKw("else")) {
      const std::size_t toEnd = Emit(TScriptOp::Jmp);
      Patch(toElse, Here());
      Statement();
      Patch(toEnd, Here());
    } else {
      Patch(toElse, Here());
    }
  }

  // The loop is laid out as a Jmp to the test, then the body, then the test jumping back to the
  // body while true, so each pass runs only one conditional jump.
  void WhileStatement() {
    const TScriptPos pos = Cur().Pos;
    Next();
    PExpr c = Condition();
    ExpectKw("do");
    // The condition tree is parsed before the body but emitted after it, and the first Jmp is
    // attributed to the while keyword.
    EmitPos = pos;
    const std::size_t toCond = Emit(TScriptOp::Jmp);
    const std::size_t body = Here();
    Loops.emplace_back();
    Statement();
    TLoop loop = std::move(Loops.back());
    Loops.pop_back();
    Patch(toCond, Here());
    // Continue jumps to the condition test, not to the start of the body.
    PatchAll(loop.Continues, Here());
    EmitConditionalJump(*c, true, body);
    PatchAll(loop.Breaks, Here());
  }

  void RepeatStatement() {
    Next();
    const std::size_t body = Here();
    Loops.emplace_back();
    StatementSequence();
    TLoop loop = std::move(Loops.back());
    Loops.pop_back();
    ExpectKw("until");
    PatchAll(loop.Continues, Here());
    PExpr c = Condition();
    // The loop repeats while the condition is false; Continue lands on the code of the until
    // condition.
    EmitConditionalJump(*c, false, body);
    PatchAll(loop.Breaks, Here());
  }

  void ForStatement() {
    Next();
    const TScriptPos varPos = Cur().Pos;
    const std::string key = ExpectIdent();
    const TSym* v = Lookup(key);
    if (v == nullptr) Fail(varPos, "Unknown identifier '" + Tokens[Tok - 1].Spelling + "'");
    // The counter must be an ordinal variable that is not a var parameter, since the For ops
    // address it directly.
    if (v->Kind != SK::Var || v->ByRef || !v->Type->IsOrdinal()) Fail(varPos, "Illegal counter variable");
    v->Used = true;
    ExpectSym(":=");
    // Both bounds are coerced to the counter's type, so a Real bound is rejected for an Integer
    // counter.
    PExpr start = Coerce(Expression(), v->Type);
    bool down = false;
    if (AcceptKw("downto"))
      down = true;
    else
      ExpectKw("to");
    PExpr stop = Coerce(Expression(), v->Type);
    ExpectKw("do");
    const bool varLocal = !v->Global;
    const auto voff = static_cast<std::int32_t>(v->SlotOff);
    EmitPos = varPos;
    EmitValue(*start);
    Emit(varLocal ? TScriptOp::StL : TScriptOp::StG, voff);
    // The end value is evaluated once into a hidden slot, so changing its variables inside the
    // body does not change the number of passes.
    const std::int32_t temp = TempSlot();
    EmitValue(*stop);
    StoreTemp(temp);
    Emit(varLocal ? TScriptOp::LdL : TScriptOp::LdG, voff);
    LoadTemp(temp);
    // Entry test: "for i := 5 to 3" runs the body zero times and leaves i at 5.
    Emit(down ? TScriptOp::LtI : TScriptOp::GtI);
    const std::size_t toEnd = Emit(TScriptOp::Jnz);
    const std::size_t body = Here();
    Loops.emplace_back();
    Statement();
    TLoop loop = std::move(Loops.back());
    Loops.pop_back();
    PatchAll(loop.Continues, Here());
    EmitPos = varPos;
    // The counter and the hidden end normally live in the same frame; a routine
    // counting with a global variable takes the long way.
    if (InMain || varLocal) {
      // In the main program both the counter and the hidden slot are absolute, and in a routine
      // with a local counter both are frame-relative. While i < end the op increments i and jumps
      // back, so "1 to 3" runs with 1, 2, 3 and leaves i at 3.
      const TScriptOp op = InMain ? (down ? TScriptOp::ForDownG : TScriptOp::ForUpG) : (down ? TScriptOp::ForDownL : TScriptOp::ForUpL);
      Emit(op, voff, static_cast<std::int64_t>(body), temp);
    } else {
      // The counter is loaded globally but the hidden slot locally, because they sit in different
      // frames.
      Emit(TScriptOp::LdG, voff);
      LoadTemp(temp);
      Emit(down ? TScriptOp::GtI : TScriptOp::LtI);
      const std::size_t out = Emit(TScriptOp::Jz);
      Emit(TScriptOp::IncG, voff, down ? -1 : 1);
      Emit(TScriptOp::Jmp, static_cast<std::int32_t>(body));
      Patch(out, Here());
    }
    Patch(toEnd, Here());
    PatchAll(loop.Breaks, Here());
  }

  std::int64_t CaseLabel(const TType* selector) {
    PExpr e = Expression();
    if (e->Kind != EK::Const) Fail(e->Pos, "Constant expression expected");
    // A label of the wrong type is reported, and its value is still used so that parsing
    // continues.
    if (selector->Kind != TK::Error && e->Type->Kind != selector->Kind) Record(e->Pos, "Incompatible types: got '" + TypeName(e->Type) + "' expected '" + TypeName(selector) + "'");
    return e->Value.I;
  }

  // The selector is evaluated once into a hidden slot. Each arm tests its labels in turn and falls
  // through to the next arm's tests, so no jump table is built.
  void CaseStatement() {
    const TScriptPos pos = Cur().Pos;
    Next();
    PExpr selector = Expression();
    if (!selector->Type->IsOrdinal() && selector->Type->Kind != TK::Error) Fail(selector->Pos, "Ordinal type expected");
    ExpectKw("of");
    EmitValue(*selector);
    const std::int32_t temp = TempSlot();
    StoreTemp(temp);
    std::vector<std::size_t> toEnd;
    std::vector<std::pair<std::int64_t, std::int64_t>> seen;
    while (!IsKw("else") && !IsKw("end") && !AtEnd()) {
      std::vector<std::size_t> toArm;
      do {
        const TScriptPos labelPos = Cur().Pos;
        const std::int64_t low = CaseLabel(selector->Type);
        std::int64_t high = low;
        if (AcceptSym("..")) high = CaseLabel(selector->Type);
        // Overlapping labels are reported, for example 1..5 followed by 3.
        for (const auto& [a, b] : seen)
          if (low <= b && a <= high) Record(labelPos, "Duplicate case label");
        seen.emplace_back(low, high);
        EmitPos = labelPos;
        if (low == high) {
          LoadTemp(temp);
          Emit(TScriptOp::Push, 0, low);
          Emit(TScriptOp::EqI);
          toArm.push_back(Emit(TScriptOp::Jnz));
        } else {
          // A range label skips the arm when the selector is below low, and enters it when the
          // selector is at most high.
          LoadTemp(temp);
          Emit(TScriptOp::Push, 0, low);
          Emit(TScriptOp::LtI);
          const std::size_t skip = Emit(TScriptOp::Jnz);
          LoadTemp(temp);
          Emit(TScriptOp::Push, 0, high);
          Emit(TScriptOp::LeI);
          toArm.push_back(Emit(TScriptOp::Jnz));
          Patch(skip, Here());
        }
      } while (AcceptSym(","));
      ExpectSym(":");
      // This jump is reached only when none of this arm's labels matched; it goes on to the next
      // arm's tests.
      const std::size_t toNext = Emit(TScriptOp::Jmp);
      PatchAll(toArm, Here());
      Statement();
      toEnd.push_back(Emit(TScriptOp::Jmp));
      Patch(toNext, Here());
      // Arms are separated by ';', and the last one may leave it out before else or end.
      if (!AcceptSym(";")) break;
    }
    // The else part is a whole statement sequence, whereas each arm holds a single statement.
    if (AcceptKw("else")) StatementSequence();
    EmitPos = pos;
    ExpectKw("end");
    PatchAll(toEnd, Here());
  }

  void IdentifierStatement() {
    const TScriptToken& t = Cur();
    const TSym* s = Lookup(t.Text);
    if (s == nullptr) Fail(t.Pos, "Unknown identifier '" + t.Spelling + "'");
    const TScriptPos pos = t.Pos;
    switch (s->Kind) {
      case SK::Builtin:
        Next();
        BuiltinStatement(s->Builtin, pos);
        return;
      case SK::Routine:
        // Inside a function, its own name followed by ':=' assigns the result; used in any other
        // way, the name is a recursive call.
        if (s->Routine == CurRoutine && Routines[static_cast<std::size_t>(CurRoutine)].IsFunction && PeekTok().Text == ":=") {
          Next();
          Assignment(VarExpr(CurResult, pos));
          return;
        }
        {
          Next();
          PExpr call = RoutineCall(s->Routine, pos);
          EmitValue(*call);
          // A function called as a statement has its result dropped from the right stack: strings
          // from the string stack, anything else from the slot stack.
          if (call->Type != nullptr) Emit(call->Type->Kind == TK::String ? TScriptOp::SPop : TScriptOp::Pop);
        }
        return;
      case SK::Var: {
        Next();
        PExpr target = Selectors(VarExpr(s, pos));
        Assignment(std::move(target));
        return;
      }
      default:
        Fail(pos, "Illegal expression");
    }
  }

  PExpr VarExpr(const TSym* s, TScriptPos pos) {
    s->Used = true;
    auto e = std::make_unique<TExpr>();
    e->Kind = EK::Var;
    e->Sym = s;
    e->Type = s->Type;
    e->Pos = pos;
    return e;
  }

  void Assignment(PExpr target) {
    const TScriptPos pos = Cur().Pos;
    if (!AcceptSym(":=")) {
      // The common slip of writing '=' for ':=' gets its own message.
      if (IsSym("=")) Fail(pos, "':=' expected but '=' found");
      Expected("':='");
    }
    PExpr value = Expression();
    EmitPos = pos;
    // s[i] := c is emitted as the string's address, then the index, then the character, then
    // SSetChar.
    if (target->Kind == EK::StrIndex) {
      value = Coerce(std::move(value), TChar);
      EmitAddress(*target->A, false);
      EmitValue(*target->B);
      EmitValue(*value);
      EmitPos = target->Pos;
      Emit(TScriptOp::SSetChar);
      return;
    }
    if (!IsDesignator(*target)) Fail(target->Pos, "Variable expected");
    const TType* t = target->Type;
    // An array or record is copied as a whole from another variable of the same type, with the
    // slot part and the string part copied separately.
    if (!t->IsScalar()) {
      // Error types skip the copy without a second message.
      if (t->Kind == TK::Error || value->Type->Kind == TK::Error) return;
      if (!IsDesignator(*value) || !SameType(t, value->Type))
        Fail(value->Pos, "Incompatible types: got '" + TypeName(value->Type) + "' expected '" + TypeName(t) + "'");
      if (t->Slots > 0) {
        EmitAddress(*target, true);
        EmitAddress(*value, true);
        Emit(TScriptOp::CopyS, static_cast<std::int32_t>(t->Slots));
      }
      if (t->Strs > 0) {
        EmitAddress(*target, false);
        EmitAddress(*value, false);
        Emit(TScriptOp::CopyT, static_cast<std::int32_t>(t->Strs));
      }
      return;
    }
    value = Coerce(std::move(value), t);
    Store(*target, *value);
  }

  // Emits `target := value` for a scalar or string target.
  void Store(const TExpr& target, const TExpr& value) {
    const bool isString = target.Type->Kind == TK::String;
    if (target.Kind == EK::Var) {
      const TSym* s = target.Sym;
      if (s->ByRef) {
        // A var parameter stores through its address: SlotOff holds the slot address and SlotOff +
        // 1 the string address. The address is pushed before the value, which is the order StI and
        // SStI pop.
        Emit(TScriptOp::LdL, static_cast<std::int32_t>(s->SlotOff + (isString ? 1 : 0)));
        EmitValue(value);
        EmitPos = target.Pos;
        Emit(isString ? TScriptOp::SStI : TScriptOp::StI);
        return;
      }
      EmitValue(value);
      EmitPos = target.Pos;
      const bool global = s->Global;
      const auto off = static_cast<std::int32_t>(isString ? s->StrOff : s->SlotOff);
      if (isString)
        Emit(global ? TScriptOp::SStG : TScriptOp::SStL, off);
      else
        Emit(global ? TScriptOp::StG : TScriptOp::StL, off);
      return;
    }
    // The index goes first and then the value, which is the order StGX pops them.
    if (FastGlobalElement(target)) {
      EmitValue(*target.B);
      EmitValue(value);
      EmitPos = target.Pos;
      Emit(TScriptOp::StGX, target.A->Type->ArrayInfo, target.A->Sym->SlotOff);
      return;
    }
    EmitAddress(target, !isString);
    EmitValue(value);
    EmitPos = target.Pos;
    Emit(isString ? TScriptOp::SStI : TScriptOp::StI);
  }

  // a[i] where a is a global array (not a parameter) of one-slot items.
  static bool FastGlobalElement(const TExpr& e) {
    // Such elements are reached through the array's absolute base in B by LdGX and StGX, which
    // skips the address arithmetic of Index.
    return e.Kind == EK::Index && e.A->Kind == EK::Var && e.A->Sym->Global && !e.A->Sym->ByRef && e.A->Type->Elem->Slots == 1 &&
           e.A->Type->Elem->Strs == 0;
  }

  // ------------------------------------------------------------ built-in procedures

  std::vector<PExpr> Arguments() {
    std::vector<PExpr> args;
    // Without parentheses there are no arguments, and "()" is also empty.
    if (AcceptSym("(")) {
      if (!IsSym(")")) {
        do args.push_back(Expression());
        while (AcceptSym(","));
      }
      ExpectSym(")");
    }
    return args;
  }

  void RequireVariable(const TExpr& e) {
    if (!IsDesignator(e)) Fail(e.Pos, "Variable expected");
  }

  void BuiltinStatement(TBuiltin id, TScriptPos pos) {
    switch (id) {
      case TBuiltin::Write:
      case TBuiltin::WriteLn:
        WriteStatement(id == TBuiltin::WriteLn, pos);
        return;
      case TBuiltin::Inc:
      case TBuiltin::Dec: {
        std::vector<PExpr> args = Arguments();
        if (args.empty() || args.size() > 2) Fail(pos, "Wrong number of parameters");
        const TExpr& v = *args[0];
        RequireVariable(v);
        if (!v.Type->IsOrdinal() && v.Type->Kind != TK::Error) Fail(v.Pos, "Ordinal type expected");
        PExpr step;
        if (args.size() == 2) step = Coerce(std::move(args[1]), TInt);
        const std::int64_t sign = id == TBuiltin::Inc ? 1 : -1;
        EmitPos = pos;
        // A plain variable with a constant step becomes one IncL or IncG with a signed amount. For
        // example Dec(x, 3) becomes an Inc by -3; the amount is multiplied in unsigned arithmetic,
        // so extreme steps wrap.
        if (v.Kind == EK::Var && !v.Sym->ByRef && (step == nullptr || step->Kind == EK::Const)) {
          const std::int64_t amount = static_cast<std::int64_t>(static_cast<std::uint64_t>(step ? step->Value.I : 1) * static_cast<std::uint64_t>(sign));
          Emit(v.Sym->Global ? TScriptOp::IncG : TScriptOp::IncL, static_cast<std::int32_t>(v.Sym->SlotOff), amount);
          return;
        }
        // The general path pushes the address, duplicates it, loads the value, adds or subtracts
        // and stores back through the duplicate.
        EmitAddress(v, true);
        Emit(TScriptOp::Dup);
        Emit(TScriptOp::LdI);
        if (step)
          EmitValue(*step);
        else
          Emit(TScriptOp::Push, 0, 1);
        EmitPos = pos;
        Emit(sign > 0 ? TScriptOp::AddI : TScriptOp::SubI);
        Emit(TScriptOp::StI);
        return;
      }
      case TBuiltin::Exit:
        // Exit(value) first stores the value into the result, then jumps like a plain Exit.
        if (AcceptSym("(")) {
          if (CurRoutine < 0 || !Routines[static_cast<std::size_t>(CurRoutine)].IsFunction) Fail(pos, "Exit with a value outside a function");
          PExpr value = Coerce(Expression(), Routines[static_cast<std::size_t>(CurRoutine)].Result);
          ExpectSym(")");
          Store(*VarExpr(CurResult, pos), *value);
        }
        EmitPos = pos;
        // Patched to the procedure's closing Ret when its body ends.
        Exits.push_back(Emit(TScriptOp::Jmp));
        return;
      case TBuiltin::Break:
      case TBuiltin::Continue:
        if (Loops.empty()) Fail(pos, id == TBuiltin::Break ? "Break outside of a loop" : "Continue outside of a loop");
        EmitPos = pos;
        (id == TBuiltin::Break ? Loops.back().Breaks : Loops.back().Continues).push_back(Emit(TScriptOp::Jmp));
        return;
      case TBuiltin::Randomize:
        // Any arguments to Randomize are parsed and ignored.
        Arguments();
        EmitPos = pos;
        Emit(TScriptOp::Builtin, static_cast<std::int32_t>(TScriptBuiltinOp::Randomize));
        return;
      default:
        Fail(pos, "Illegal expression");
    }
  }

  void WriteStatement(bool newLine, TScriptPos pos) {
    if (AcceptSym("(")) {
      if (!IsSym(")")) {
        do {
          PExpr e = Expression();
          PExpr width, decimals;
          if (AcceptSym(":")) {
            width = Coerce(Expression(), TInt);
            if (AcceptSym(":")) decimals = Coerce(Expression(), TInt);
          }
          TScriptWriteKind kind = TScriptWriteKind::Integer;
          switch (e->Type->Kind) {
            case TK::Integer: kind = TScriptWriteKind::Integer; break;
            case TK::Real: kind = TScriptWriteKind::Real; break;
            case TK::Boolean: kind = TScriptWriteKind::Boolean; break;
            case TK::Char: kind = TScriptWriteKind::Char; break;
            case TK::String: kind = TScriptWriteKind::String; break;
            case TK::Error: break;
            // Arrays and records cannot be written. The error type is written as the Integer kind,
            // since such code is never run.
            default: Fail(e->Pos, "Illegal type in Write");
          }
          EmitValue(*e);
          if (width) EmitValue(*width);
          if (decimals) EmitValue(*decimals);
          EmitPos = e->Pos;
          // C counts the extra operands pushed: 1 for x:w and 2 for x:w:d.
          Emit(TScriptOp::Write, static_cast<std::int32_t>(kind), 0, decimals ? 2 : width ? 1 : 0);
        } while (AcceptSym(","));
      }
      ExpectSym(")");
    }
    EmitPos = pos;
    if (newLine) Emit(TScriptOp::WriteLn);
  }

  // ------------------------------------------------------------ expressions

  PExpr MakeConst(const TType* t, TScriptPos pos) {
    auto e = std::make_unique<TExpr>();
    e->Kind = EK::Const;
    e->Type = t;
    e->Pos = pos;
    return e;
  }
  // Also used for Char and Boolean constants by passing their type in t.
  PExpr IntConst(std::int64_t v, TScriptPos pos, const TType* t = nullptr) {
    PExpr e = MakeConst(t ? t : TInt, pos);
    e->Value.I = v;
    return e;
  }
  PExpr ErrorExpr(TScriptPos pos) { return MakeConst(TError, pos); }

  // At most one relational operator is taken, so in "a < b < c" the second '<' is left for the
  // caller, which reports it.
  PExpr Expression() {
    TNestGuard guard(*this);
    PExpr left = SimpleExpression();
    static const std::pair<const char*, TOp> relations[] = {{"=", TOp::Eq}, {"<>", TOp::Ne}, {"<", TOp::Lt},
                                                            {"<=", TOp::Le}, {">", TOp::Gt}, {">=", TOp::Ge}};
    for (const auto& [sym, op] : relations) {
      if (IsSym(sym)) {
        const TScriptPos pos = Cur().Pos;
        Next();
        PExpr right = SimpleExpression();
        return Binary(op, std::move(left), std::move(right), pos);
      }
    }
    return left;
  }

  // An operator of one precedence level: a symbol or a keyword.
  struct TOperatorWord {
    const char* Text;
    bool Keyword;
    TOp Op;
  };

  // A left-associative chain of operands joined by the operators of one level.
  template <std::size_t N>
  PExpr OperatorChain(PExpr (TCompiler::*operand)(), const TOperatorWord (&level)[N]) {
    // Builds a left-associative chain: a - b - c becomes (a - b) - c.
    PExpr left = (this->*operand)();
    for (;;) {
      const TScriptPos pos = Cur().Pos;
      const TOperatorWord* found = nullptr;
      for (const TOperatorWord& word : level)
        if (word.Keyword ? IsKw(word.Text) : IsSym(word.Text)) {
          found = &word;
          break;
        }
      if (!found) return left;
      Next();
      PExpr right = (this->*operand)();
      left = Binary(found->Op, std::move(left), std::move(right), pos);
    }
  }

  PExpr SimpleExpression() {
    static const TOperatorWord adding[] = {
        {"+", false, TOp::Add}, {"-", false, TOp::Sub}, {"or", true, TOp::Or}, {"xor", true, TOp::Xor}};
    // Operators at this level bind less tightly than those at the Term level, so a + b * c parses
    // as a + (b * c).
    return OperatorChain(&TCompiler::Term, adding);
  }

  PExpr Term() {
    static const TOperatorWord multiplying[] = {
        {"*", false, TOp::Mul},    {"/", false, TOp::Divide}, {"div", true, TOp::IntDiv}, {"mod", true, TOp::Mod},
        {"and", true, TOp::And},   {"shl", true, TOp::Shl},   {"shr", true, TOp::Shr}};
    return OperatorChain(&TCompiler::Factor, multiplying);
  }

  PExpr Factor() {
    TNestGuard guard(*this);
    const TScriptToken& t = Cur();
    const TScriptPos pos = t.Pos;
    switch (t.Kind) {
      case TScriptTokenKind::IntegerLiteral: {
        Next();
        return IntConst(t.IntValue, pos);
      }
      case TScriptTokenKind::RealLiteral: {
        Next();
        PExpr e = MakeConst(TReal, pos);
        e->Value.R = t.RealValue;
        return e;
      }
      case TScriptTokenKind::StringLiteral: {
        Next();
        // A one-character literal becomes a Char constant holding its byte value, so 'a' is a Char
        // while '' and 'ab' are Strings; Coerce turns a Char back into a String where one is
        // needed.
        if (t.Text.size() == 1) return IntConst(static_cast<unsigned char>(t.Text[0]), pos, TChar);
        PExpr e = MakeConst(TStr, pos);
        e->Value.S = t.Text;
        return e;
      }
      case TScriptTokenKind::Identifier:
        return IdentifierFactor();
      case TScriptTokenKind::Keyword:
        if (t.Text == "not") {
          Next();
          // not applies to a single factor, so "not a = b" means (not a) = b.
          PExpr operand = Factor();
          return Unary(TOp::Not, std::move(operand), pos);
        }
        break;
      case TScriptTokenKind::Symbol:
        if (t.Text == "(") {
          Next();
          PExpr e = Expression();
          ExpectSym(")");
          return e;
        }
        if (t.Text == "-" || t.Text == "+") {
          Next();
          PExpr operand = Factor();
          // Unary plus only checks the type and returns the operand unchanged.
          if (t.Text == "+") {
            if (!operand->Type->IsNumeric() && operand->Type->Kind != TK::Error) Fail(pos, "Operator '+' not applicable to " + TypeName(operand->Type));
            return operand;
          }
          return Unary(TOp::Neg, std::move(operand), pos);
        }
        break;
      default:
        break;
    }
    Fail(pos, "Illegal expression");
  }

  PExpr IdentifierFactor() {
    const TScriptToken& t = Cur();
    const TScriptPos pos = t.Pos;
    const TSym* s = Lookup(t.Text);
    if (s == nullptr) {
      // The error is recorded but an error node is returned and any argument list is swallowed, so
      // parsing goes on with no follow-on messages.
      Record(pos, "Unknown identifier '" + t.Spelling + "'");
      Next();
      if (IsSym("(")) Arguments();
      return ErrorExpr(pos);
    }
    Next();
    switch (s->Kind) {
      case SK::Const: {
        PExpr e = MakeConst(s->Type, pos);
        e->Value = s->Value;
        return e;
      }
      case SK::Var:
        return Selectors(VarExpr(s, pos));
      case SK::Routine: {
        PExpr call = RoutineCall(s->Routine, pos);
        // A procedure cannot be used as a value, because its call has no type.
        if (call->Type == nullptr) Fail(pos, "'" + s->Spelling + "' is a procedure and has no value");
        return call;
      }
      case SK::Builtin:
        return BuiltinFunction(s->Builtin, pos);
      case SK::Type:
        Fail(pos, "'" + s->Spelling + "' is a type, not a value");
    }
    Fail(pos, "Illegal expression");
  }

  // Applies [..] and .field as often as they appear; a[i, j] is the same as a[i][j].
  PExpr Selectors(PExpr e) {
    for (;;) {
      if (IsSym("[")) {
        Next();
        do {
          const TScriptPos pos = Cur().Pos;
          PExpr index = Expression();
          const TType* t = e->Type;
          auto sel = std::make_unique<TExpr>();
          sel->Pos = index->Pos;
          if (t->Kind == TK::Error) {
            sel->Kind = EK::Index;
            sel->Type = TError;
          } else if (t->Kind == TK::String) {
            sel->Kind = EK::StrIndex;
            sel->Type = TChar;
            index = Coerce(std::move(index), TInt);
          } else if (t->Kind == TK::Array) {
            sel->Kind = EK::Index;
            sel->Type = t->Elem;
            index = Coerce(std::move(index), t->IndexType);
          } else {
            Fail(pos, "Illegal qualifier");
          }
          sel->Depth = std::max(e->Depth, index->Depth) + 1;
          if (sel->Depth > MaxNesting) Fail(pos, "Expression too complex");
          sel->A = std::move(e);
          sel->B = std::move(index);
          e = std::move(sel);
          // A string takes only one index, so s[i, j] is rejected.
          if (e->Kind == EK::StrIndex && IsSym(",")) Fail(Cur().Pos, "Illegal qualifier");
        } while (AcceptSym(","));
        ExpectSym("]");
      } else if (IsSym(".") && PeekTok().Kind == TScriptTokenKind::Identifier) {
        Next();
        const TScriptPos pos = Cur().Pos;
        const std::string name = ExpectIdent();
        // On the error type the field name is consumed and ignored.
        if (e->Type->Kind == TK::Error) continue;
        if (e->Type->Kind != TK::Record) Fail(pos, "Illegal qualifier");
        const TField* field = nullptr;
        for (const TField& f : e->Type->Fields)
          if (f.Name == name) field = &f;
        if (field == nullptr) Fail(pos, "Unknown field '" + Tokens[Tok - 1].Spelling + "'");
        auto sel = std::make_unique<TExpr>();
        sel->Kind = EK::Field;
        sel->Type = field->Type;
        sel->Field = field;
        sel->Pos = pos;
        sel->Depth = e->Depth + 1;
        sel->A = std::move(e);
        e = std::move(sel);
      } else {
        return e;
      }
    }
  }

  PExpr RoutineCall(int index, TScriptPos pos) {
    const TRoutine& r = Routines[static_cast<std::size_t>(index)];
    std::vector<PExpr> args = Arguments();
    // The argument count must match exactly.
    if (args.size() != r.Params.size()) Fail(pos, "Wrong number of parameters for '" + r.Spelling + "'");
    auto call = std::make_unique<TExpr>();
    call->Kind = EK::Call;
    call->Routine = index;
    call->Type = r.Result;
    call->Pos = pos;
    for (std::size_t i = 0; i < args.size(); ++i) {
      const TParam& p = r.Params[i];
      PExpr a = std::move(args[i]);
      // var and composite parameters need a variable of exactly the parameter's type; scalar value
      // parameters take anything Coerce accepts.
      if (p.ByRef || !p.Type->IsScalar()) {
        if (a->Type->Kind != TK::Error) {
          if (!IsDesignator(*a)) Fail(a->Pos, "Variable expected");
          if (!SameType(a->Type, p.Type))
            Fail(a->Pos, "Incompatible types: got '" + TypeName(a->Type) + "' expected '" + TypeName(p.Type) + "'");
        }
      } else {
        a = Coerce(std::move(a), p.Type);
      }
      // The call's depth is one more than its deepest argument.
      call->Depth = std::max(call->Depth, a->Depth + 1);
      call->Args.push_back(std::move(a));
    }
    if (call->Depth > MaxNesting) Fail(pos, "Expression too complex");
    return call;
  }

  void ArgCount(const std::vector<PExpr>& args, std::size_t low, std::size_t high, TScriptPos pos) {
    if (args.size() < low || args.size() > high) Fail(pos, "Wrong number of parameters");
  }

  PExpr BuiltinCall(TBuiltin id, const TType* type, TScriptPos pos, std::vector<PExpr> args) {
    auto e = std::make_unique<TExpr>();
    e->Kind = EK::Builtin;
    e->Builtin = id;
    e->Type = type;
    e->Pos = pos;
    e->Args = std::move(args);
    for (const PExpr& a : e->Args) e->Depth = std::max(e->Depth, a->Depth + 1);
    if (e->Depth > MaxNesting) Fail(pos, "Expression too complex");
    return e;
  }

  PExpr BuiltinFunction(TBuiltin id, TScriptPos pos) {
    std::vector<PExpr> args = Arguments();
    switch (id) {
      case TBuiltin::IntToStr:
        ArgCount(args, 1, 1, pos);
        args[0] = Coerce(std::move(args[0]), TInt);
        return BuiltinCall(id, TStr, pos, std::move(args));
      case TBuiltin::FloatToStr:
        ArgCount(args, 1, 1, pos);
        args[0] = Coerce(std::move(args[0]), TReal);
        return BuiltinCall(id, TStr, pos, std::move(args));
      case TBuiltin::StrToInt:
      case TBuiltin::StrToFloat:
      case TBuiltin::UpperCase:
      case TBuiltin::LowerCase:
      case TBuiltin::Trim:
        ArgCount(args, 1, 1, pos);
        args[0] = Coerce(std::move(args[0]), TStr);
        return BuiltinCall(id, id == TBuiltin::StrToInt ? TInt : id == TBuiltin::StrToFloat ? TReal : TStr, pos, std::move(args));
      case TBuiltin::Length:
      case TBuiltin::High:
      case TBuiltin::Low: {
        ArgCount(args, 1, 1, pos);
        const TType* t = args[0]->Type;
        if (t->Kind == TK::Array) {
          // For an array these fold to constants: array[3..7] gives Length 5, High 7 and Low 3,
          // with High and Low typed by the index type.
          const std::int64_t v = id == TBuiltin::Length ? t->High - t->Low + 1 : id == TBuiltin::High ? t->High : t->Low;
          return IntConst(v, pos, id == TBuiltin::Length ? TInt : t->IndexType);
        }
        if (t->Kind == TK::Error) return ErrorExpr(pos);
        if (id == TBuiltin::Length && (t->Kind == TK::String || t->Kind == TK::Char)) {
          // Constant lengths fold: Length('abc') is 3, and a Char constant counts 1.
          if (args[0]->Kind == EK::Const) return IntConst(t->Kind == TK::Char ? 1 : static_cast<std::int64_t>(args[0]->Value.S.size()), pos);
          args[0] = Coerce(std::move(args[0]), TStr);
          return BuiltinCall(id, TInt, pos, std::move(args));
        }
        Fail(args[0]->Pos, "Illegal parameter");
      }
      case TBuiltin::Copy:
        ArgCount(args, 2, 3, pos);
        args[0] = Coerce(std::move(args[0]), TStr);
        for (std::size_t i = 1; i < args.size(); ++i) args[i] = Coerce(std::move(args[i]), TInt);
        return BuiltinCall(id, TStr, pos, std::move(args));
      case TBuiltin::Pos:
        ArgCount(args, 2, 2, pos);
        args[0] = Coerce(std::move(args[0]), TStr);
        args[1] = Coerce(std::move(args[1]), TStr);
        return BuiltinCall(id, TInt, pos, std::move(args));
      case TBuiltin::Abs:
      case TBuiltin::Sqr: {
        ArgCount(args, 1, 1, pos);
        const TType* t = args[0]->Type;
        if (t->Kind == TK::Error) return ErrorExpr(pos);
        if (!t->IsNumeric()) Fail(args[0]->Pos, "Incompatible types: got '" + TypeName(t) + "' expected 'Real'");
        // Abs and Sqr keep the argument's type, Integer or Real.
        return Fold(BuiltinCall(id, t, pos, std::move(args)));
      }
      case TBuiltin::Sqrt:
      case TBuiltin::Sin:
      case TBuiltin::Cos:
      case TBuiltin::ArcTan:
      case TBuiltin::Exp:
      case TBuiltin::Ln:
      case TBuiltin::Frac:
      case TBuiltin::Int:
        ArgCount(args, 1, 1, pos);
        args[0] = Coerce(std::move(args[0]), TReal);
        // Among these only Sin, Cos and ArcTan fold at compile time; Fold returns the others
        // unchanged.
        return Fold(BuiltinCall(id, TReal, pos, std::move(args)));
      case TBuiltin::Round:
      case TBuiltin::Trunc:
        ArgCount(args, 1, 1, pos);
        args[0] = Coerce(std::move(args[0]), TReal);
        // Round and Trunc are always computed at run time.
        return BuiltinCall(id, TInt, pos, std::move(args));
      case TBuiltin::Random:
        ArgCount(args, 0, 1, pos);
        // Random with no argument gives a Real, and Random(n) gives an Integer.
        if (args.empty()) return BuiltinCall(id, TReal, pos, std::move(args));
        args[0] = Coerce(std::move(args[0]), TInt);
        return BuiltinCall(id, TInt, pos, std::move(args));
      case TBuiltin::Ord: {
        ArgCount(args, 1, 1, pos);
        const TType* t = args[0]->Type;
        if (t->Kind == TK::Error) return ErrorExpr(pos);
        if (!t->IsOrdinal()) Fail(args[0]->Pos, "Ordinal type expected");
        if (args[0]->Kind == EK::Const) return IntConst(args[0]->Value.I, pos);
        return BuiltinCall(id, TInt, pos, std::move(args));  // the same slot value, seen as an integer
      }
      case TBuiltin::Chr:
        ArgCount(args, 1, 1, pos);
        args[0] = Coerce(std::move(args[0]), TInt);
        // Chr folds only constants from 0 to 255; anything else is left to the run-time built-in.
        if (args[0]->Kind == EK::Const && args[0]->Value.I >= 0 && args[0]->Value.I <= 255) return IntConst(args[0]->Value.I, pos, TChar);
        return BuiltinCall(id, TChar, pos, std::move(args));
      case TBuiltin::Odd:
        ArgCount(args, 1, 1, pos);
        args[0] = Coerce(std::move(args[0]), TInt);
        return BuiltinCall(id, TBool, pos, std::move(args));
      case TBuiltin::Pi: {
        ArgCount(args, 0, 0, pos);
        PExpr e = MakeConst(TReal, pos);
        e->Value.R = 3.14159265358979323846;
        return e;
      }
      default:
        Fail(pos, "Illegal expression");
    }
  }

  // Folds a built-in of constant numeric arguments whose result cannot fail.
  PExpr Fold(PExpr e) {
    // Only built-ins with one constant argument are considered. For example Sqr(3) gives 9 and
    // Abs(-5) gives 5, with integer arithmetic done in unsigned form so that it wraps.
    if (e->Args.size() != 1 || e->Args[0]->Kind != EK::Const) return e;
    const TConstVal& a = e->Args[0]->Value;
    PExpr c = MakeConst(e->Type, e->Pos);
    switch (e->Builtin) {
      case TBuiltin::Abs:
        if (e->Type->Kind == TK::Integer)
          c->Value.I = a.I < 0 ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(a.I)) : a.I;
        else
          c->Value.R = std::fabs(a.R);
        return c;
      case TBuiltin::Sqr:
        if (e->Type->Kind == TK::Integer)
          c->Value.I = static_cast<std::int64_t>(static_cast<std::uint64_t>(a.I) * static_cast<std::uint64_t>(a.I));
        else
          c->Value.R = a.R * a.R;
        return c;
      case TBuiltin::Sin: c->Value.R = std::sin(a.R); return c;
      case TBuiltin::Cos: c->Value.R = std::cos(a.R); return c;
      case TBuiltin::ArcTan: c->Value.R = std::atan(a.R); return c;
      default: return e;
    }
  }

  // Converts `e` to `t` where the language converts implicitly (Integer to Real,
  // Char to String); reports anything else that does not match.
  PExpr Coerce(PExpr e, const TType* t) {
    const TType* from = e->Type;
    // The error type passes through unchanged, so one mistake does not set off a chain of
    // messages.
    if (from->Kind == TK::Error || t->Kind == TK::Error) return e;
    if (SameType(from, t)) return e;
    // The direction of the conversion is encoded as a TOp, Add for Integer to Real and Sub for
    // Char to String, and EmitValue reads it back.
    TOp conversion;
    if (from->Kind == TK::Integer && t->Kind == TK::Real)
      conversion = TOp::Add;
    else if (from->Kind == TK::Char && t->Kind == TK::String)
      conversion = TOp::Sub;
    else
      Fail(e->Pos, "Incompatible types: got '" + TypeName(from) + "' expected '" + TypeName(t) + "'");
    // Constants convert at compile time: 2 becomes 2.0, and the Char code 65 becomes a
    // one-character string.
    if (e->Kind == EK::Const) {
      PExpr c = MakeConst(t, e->Pos);
      if (t->Kind == TK::Real)
        c->Value.R = static_cast<double>(e->Value.I);
      else
        c->Value.S = std::string(1, static_cast<char>(e->Value.I));
      return c;
    }
    auto conv = std::make_unique<TExpr>();
    conv->Kind = EK::Convert;
    conv->Type = t;
    conv->Pos = e->Pos;
    conv->Op = conversion;
    conv->Depth = e->Depth + 1;
    conv->A = std::move(e);
    return conv;
  }

  static const char* OpName(TOp op) {
    switch (op) {
      case TOp::Add: return "+";
      case TOp::Sub: return "-";
      case TOp::Mul: return "*";
      case TOp::Divide: return "/";
      case TOp::IntDiv: return "div";
      case TOp::Mod: return "mod";
      case TOp::And: return "and";
      case TOp::Or: return "or";
      case TOp::Xor: return "xor";
      case TOp::Shl: return "shl";
      case TOp::Shr: return "shr";
      case TOp::Eq: return "=";
      case TOp::Ne: return "<>";
      case TOp::Lt: return "<";
      case TOp::Le: return "<=";
      case TOp::Gt: return ">";
      case TOp::Ge: return ">=";
      case TOp::Neg: return "-";
      case TOp::Not: return "not";
    }
    return "?";
  }

  PExpr Unary(TOp op, PExpr a, TScriptPos pos) {
    const TType* t = a->Type;
    if (t->Kind == TK::Error) return a;
    // Neg takes Integer or Real; not takes Boolean (logical) or Integer (bitwise).
    const bool ok = op == TOp::Neg ? t->IsNumeric() : (t->Kind == TK::Boolean || t->Kind == TK::Integer);
    if (!ok) Fail(pos, std::string("Operator '") + OpName(op) + "' not applicable to " + TypeName(t));
    // Constants fold in place: not true gives false through ^ 1, and not 0 on an Integer gives -1.
    if (a->Kind == EK::Const) {
      if (op == TOp::Neg) {
        if (t->Kind == TK::Real)
          a->Value.R = -a->Value.R;
        else
          a->Value.I = static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(a->Value.I));
      } else {
        a->Value.I = t->Kind == TK::Boolean ? (a->Value.I ^ 1) : ~a->Value.I;
      }
      a->Pos = pos;
      return a;
    }
    auto e = std::make_unique<TExpr>();
    e->Kind = EK::Unary;
    e->Op = op;
    e->Type = t;
    e->Pos = pos;
    e->Depth = a->Depth + 1;
    if (e->Depth > MaxNesting) Fail(pos, "Expression too complex");
    e->A = std::move(a);
    return e;
  }

  PExpr Binary(TOp op, PExpr a, PExpr b, TScriptPos pos) {
    const TType* ta = a->Type;
    const TType* tb = b->Type;
    // Either operand being in error yields an error node, which suppresses further messages about
    // this expression.
    if (ta->Kind == TK::Error || tb->Kind == TK::Error) return ErrorExpr(pos);
    const TType* result = nullptr;
    const TType* operand = nullptr;  // the type both sides convert to
    const bool relation = op == TOp::Eq || op == TOp::Ne || op == TOp::Lt || op == TOp::Le || op == TOp::Gt || op == TOp::Ge;
    const bool stringish = (ta->Kind == TK::String || ta->Kind == TK::Char) && (tb->Kind == TK::String || tb->Kind == TK::Char);
    if (relation) {
      // Mixed Integer and Real compare as Real, Char with String compares as String, and Char with
      // Char stays a one-slot comparison.
      if (ta->IsNumeric() && tb->IsNumeric())
        operand = (ta->Kind == TK::Real || tb->Kind == TK::Real) ? TReal : TInt;
      else if (ta->Kind == TK::Char && tb->Kind == TK::Char)
        operand = TChar;
      else if (stringish)
        operand = TStr;
      else if (ta->Kind == TK::Boolean && tb->Kind == TK::Boolean)
        operand = TBool;
      result = operand ? TBool : nullptr;
    } else {
      switch (op) {
        case TOp::Add:
          // '+' on two strings or characters concatenates; 'a' + 'b' folds to the String 'ab'.
          if (stringish) {
            operand = result = TStr;
            break;
          }
          [[fallthrough]];
        case TOp::Sub:
        case TOp::Mul:
          if (ta->IsNumeric() && tb->IsNumeric()) operand = result = (ta->Kind == TK::Real || tb->Kind == TK::Real) ? TReal : TInt;
          break;
        case TOp::Divide:
          // '/' always gives a Real: 7 / 2 is 3.5.
          if (ta->IsNumeric() && tb->IsNumeric()) operand = result = TReal;
          break;
        case TOp::IntDiv:
        case TOp::Mod:
        case TOp::Shl:
        case TOp::Shr:
          // div, mod, shl and shr take only Integers; a Char operand is rejected.
          if (ta->Kind == TK::Integer && tb->Kind == TK::Integer) operand = result = TInt;
          break;
        case TOp::And:
        case TOp::Or:
        case TOp::Xor:
          // and, or and xor are bitwise on Integers and logical on Booleans.
          if (ta->Kind == TK::Integer && tb->Kind == TK::Integer) operand = result = TInt;
          if (ta->Kind == TK::Boolean && tb->Kind == TK::Boolean) operand = result = TBool;
          break;
        default:
          break;
      }
    }
    if (result == nullptr)
      Fail(pos, std::string("Operator '") + OpName(op) + "' not applicable to " + TypeName(ta) + " and " + TypeName(tb));
    a = Coerce(std::move(a), operand);
    b = Coerce(std::move(b), operand);
    if (a->Kind == EK::Const && b->Kind == EK::Const) return FoldBinary(op, *a, *b, operand, result, pos);
    auto e = std::make_unique<TExpr>();
    e->Kind = EK::Binary;
    e->Op = op;
    e->Type = result;
    e->Pos = pos;
    e->Depth = std::max(a->Depth, b->Depth) + 1;
    if (e->Depth > MaxNesting) Fail(pos, "Expression too complex");
    // Records the common operand kind, which EmitBinary and EmitConditionalJump read back to pick
    // the instruction family.
    e->Value.I = static_cast<std::int64_t>(operand->Kind);
    e->A = std::move(a);
    e->B = std::move(b);
    return e;
  }

  PExpr FoldBinary(TOp op, const TExpr& a, const TExpr& b, const TType* operand, const TType* result, TScriptPos pos) {
    PExpr c = MakeConst(result, pos);
    // Add, Sub, Mul and the shifts run on unsigned copies, so overflow wraps instead of being
    // undefined.
    const auto ua = static_cast<std::uint64_t>(a.Value.I);
    const auto ub = static_cast<std::uint64_t>(b.Value.I);
    if (operand->Kind == TK::String) {
      const std::string &x = a.Value.S, &y = b.Value.S;
      switch (op) {
        case TOp::Add:
          // Folded concatenation obeys the run-time string limit of 2^24 characters.
          if (x.size() + y.size() > ScriptMaxStringLength) Fail(pos, "String constant too long");
          c->Value.S = x + y;
          break;
        case TOp::Eq: c->Value.I = x == y; break;
        case TOp::Ne: c->Value.I = x != y; break;
        case TOp::Lt: c->Value.I = x < y; break;
        case TOp::Le: c->Value.I = x <= y; break;
        case TOp::Gt: c->Value.I = x > y; break;
        case TOp::Ge: c->Value.I = x >= y; break;
        default: break;
      }
      return c;
    }
    if (operand->Kind == TK::Real) {
      const double x = a.Value.R, y = b.Value.R;
      switch (op) {
        case TOp::Add: c->Value.R = x + y; break;
        case TOp::Sub: c->Value.R = x - y; break;
        case TOp::Mul: c->Value.R = x * y; break;
        case TOp::Divide:
          // Dividing by a constant zero is a compile error, not INF at run time.
          if (y == 0.0) Fail(pos, "Division by zero");
          c->Value.R = x / y;
          break;
        case TOp::Eq: c->Value.I = x == y; break;
        case TOp::Ne: c->Value.I = x != y; break;
        case TOp::Lt: c->Value.I = x < y; break;
        case TOp::Le: c->Value.I = x <= y; break;
        case TOp::Gt: c->Value.I = x > y; break;
        case TOp::Ge: c->Value.I = x >= y; break;
        default: break;
      }
      return c;
    }
    const std::int64_t x = a.Value.I, y = b.Value.I;
    switch (op) {
      case TOp::Add: c->Value.I = static_cast<std::int64_t>(ua + ub); break;
      case TOp::Sub: c->Value.I = static_cast<std::int64_t>(ua - ub); break;
      case TOp::Mul: c->Value.I = static_cast<std::int64_t>(ua * ub); break;
      case TOp::IntDiv:
      case TOp::Mod:
        if (y == 0) Fail(pos, "Division by zero");
        // div and mod by a constant zero are compile errors; the lowest int64 div -1 wraps as
        // ScriptIntDivMod defines.
        c->Value.I = ScriptIntDivMod(x, y, op == TOp::Mod);
        break;
      case TOp::And: c->Value.I = x & y; break;
      case TOp::Or: c->Value.I = x | y; break;
      case TOp::Xor: c->Value.I = x ^ y; break;
      // The shift count is masked to 0..63: 1 shl 65 gives 2.
      case TOp::Shl: c->Value.I = static_cast<std::int64_t>(ua << (ub & 63)); break;
      case TOp::Shr: c->Value.I = static_cast<std::int64_t>(ua >> (ub & 63)); break;
      case TOp::Eq: c->Value.I = x == y; break;
      case TOp::Ne: c->Value.I = x != y; break;
      case TOp::Lt: c->Value.I = x < y; break;
      case TOp::Le: c->Value.I = x <= y; break;
      case TOp::Gt: c->Value.I = x > y; break;
      case TOp::Ge: c->Value.I = x >= y; break;
      default: break;
    }
    return c;
  }

  // ------------------------------------------------------------ code of expressions

  // Pushes the address of the slot part (slot = true) or string part of a designator.
  void EmitAddress(const TExpr& e, bool slot) {
    // start records where the base's code begins, so that Field can tell whether that code is a
    // single instruction it may adjust in place.
    const std::size_t start = Here();
    switch (e.Kind) {
      case EK::Var: {
        const TSym* s = e.Sym;
        EmitPos = e.Pos;
        // A var parameter loads its stored address, a global pushes its absolute address as a
        // constant, and a local takes a frame-relative address through LeaL or SLeaL.
        if (s->ByRef)
          Emit(TScriptOp::LdL, static_cast<std::int32_t>(s->SlotOff + (slot ? 0 : 1)));
        else if (s->Global)
          Emit(TScriptOp::Push, 0, slot ? s->SlotOff : s->StrOff);
        else
          Emit(slot ? TScriptOp::LeaL : TScriptOp::SLeaL, static_cast<std::int32_t>(slot ? s->SlotOff : s->StrOff));
        return;
      }
      case EK::Field: {
        EmitAddress(*e.A, slot);
        const std::int64_t off = slot ? e.Field->SlotOff : e.Field->StrOff;
        if (off == 0) return;
        TScriptInstr& last = P().Code.back();
        // The field offset folds into the base when possible: a global record at slot 10 with a
        // field at offset 2 becomes a single Push 12 instead of a Push followed by AddC.
        if (Here() == start + 1 && last.Op == TScriptOp::Push) {
          last.B += off;
        } else if (Here() == start + 1 && (last.Op == TScriptOp::LeaL || last.Op == TScriptOp::SLeaL)) {
          last.A += static_cast<std::int32_t>(off);
        } else {
          EmitPos = e.Pos;
          Emit(TScriptOp::AddC, 0, off);
        }
        return;
      }
      case EK::Index:
        EmitAddress(*e.A, slot);
        EmitValue(*e.B);
        EmitPos = e.Pos;
        // Only array types emit Index, so on an error type the index value is pushed with nothing
        // after it.
        if (e.A->Type->Kind == TK::Array) Emit(slot ? TScriptOp::Index : TScriptOp::IndexS, e.A->Type->ArrayInfo);
        return;
      default:
        Fail(e.Pos, "Variable expected");
    }
  }

  void EmitValue(const TExpr& e) {
    EmitPos = e.Pos;
    const TType* t = e.Type;
    if (e.Kind == EK::Call) {  // a procedure call has no type
      EmitCall(e);
      return;
    }
    if (t == nullptr || t->Kind == TK::Error) {
      // An error-typed value pushes a placeholder slot so that the code around it stays balanced;
      // such a program is never reported as compiled.
      Emit(TScriptOp::Push);
      return;
    }
    if (!t->IsScalar()) Fail(e.Pos, "Illegal use of '" + TypeName(t) + "' as a value");
    const bool isString = t->Kind == TK::String;
    switch (e.Kind) {
      case EK::Const:
        if (isString) {
          // Each use of a string constant appends a new entry to Program.Strings, even for
          // repeated text.
          Program.Strings.push_back(e.Value.S);
          Emit(TScriptOp::SPush, static_cast<std::int32_t>(Program.Strings.size() - 1));
        } else if (t->Kind == TK::Real) {
          // A Real constant travels in B as its bit pattern.
          Emit(TScriptOp::Push, 0, std::bit_cast<std::int64_t>(e.Value.R));
        } else {
          Emit(TScriptOp::Push, 0, e.Value.I);
        }
        return;
      case EK::Var: {
        const TSym* s = e.Sym;
        if (s->ByRef) {
          // A var parameter's value is read through the address held in its frame slot.
          Emit(TScriptOp::LdL, static_cast<std::int32_t>(s->SlotOff + (isString ? 1 : 0)));
          Emit(isString ? TScriptOp::SLdI : TScriptOp::LdI);
        } else if (isString) {
          Emit(s->Global ? TScriptOp::SLdG : TScriptOp::SLdL, static_cast<std::int32_t>(s->StrOff));
        } else {
          Emit(s->Global ? TScriptOp::LdG : TScriptOp::LdL, static_cast<std::int32_t>(s->SlotOff));
        }
        return;
      }
      case EK::Index:
        if (FastGlobalElement(e)) {
          EmitValue(*e.B);
          EmitPos = e.Pos;
          Emit(TScriptOp::LdGX, e.A->Type->ArrayInfo, e.A->Sym->SlotOff);
          return;
        }
        [[fallthrough]];
      case EK::Field:
        EmitAddress(e, !isString);
        EmitPos = e.Pos;
        Emit(isString ? TScriptOp::SLdI : TScriptOp::LdI);
        return;
      case EK::StrIndex:
        // A character of a string variable is read in place without copying the string; any other
        // string expression is pushed first and then indexed.
        if (IsDesignator(*e.A)) {
          EmitAddress(*e.A, false);
          EmitValue(*e.B);
          EmitPos = e.Pos;
          Emit(TScriptOp::SCharAtI);
        } else {
          EmitValue(*e.A);
          EmitValue(*e.B);
          EmitPos = e.Pos;
          Emit(TScriptOp::SCharAt);
        }
        return;
      case EK::Convert:
        EmitValue(*e.A);
        EmitPos = e.Pos;
        Emit(e.Op == TOp::Add ? TScriptOp::IToR : TScriptOp::CharToStr);
        return;
      case EK::Unary:
        EmitValue(*e.A);
        EmitPos = e.Pos;
        if (e.Op == TOp::Neg)
          Emit(t->Kind == TK::Real ? TScriptOp::NegR : TScriptOp::NegI);
        else
          Emit(t->Kind == TK::Boolean ? TScriptOp::NotB : TScriptOp::NotI);
        return;
      case EK::Binary:
        EmitBinary(e);
        return;
      case EK::Call:
        EmitCall(e);
        return;
      case EK::Builtin:
        EmitBuiltin(e);
        return;
    }
  }

  void EmitBinary(const TExpr& e) {
    const auto operand = static_cast<TK>(e.Value.I);
    if (operand == TK::Boolean && (e.Op == TOp::And || e.Op == TOp::Or)) {
      // Short-circuit: the right side runs only when the left does not decide.
      EmitValue(*e.A);
      EmitPos = e.Pos;
      // Short-circuit evaluation: JzKeep leaves false on the stack and jumps past the right side,
      // otherwise pops so that the right side's value becomes the result. "(i > 0) and (a[i] = 0)"
      // therefore never indexes when i <= 0.
      const std::size_t skip = Emit(e.Op == TOp::And ? TScriptOp::JzKeep : TScriptOp::JnzKeep);
      EmitValue(*e.B);
      Patch(skip, Here());
      return;
    }
    EmitValue(*e.A);
    EmitValue(*e.B);
    EmitPos = e.Pos;
    if (operand == TK::String) {
      switch (e.Op) {
        case TOp::Add: Emit(TScriptOp::SConcat); return;
        case TOp::Eq: Emit(TScriptOp::SEq); return;
        case TOp::Ne: Emit(TScriptOp::SNe); return;
        case TOp::Lt: Emit(TScriptOp::SLt); return;
        case TOp::Le: Emit(TScriptOp::SLe); return;
        case TOp::Gt: Emit(TScriptOp::SGt); return;
        case TOp::Ge: Emit(TScriptOp::SGe); return;
        default: return;
      }
    }
    if (operand == TK::Real) {
      switch (e.Op) {
        case TOp::Add: Emit(TScriptOp::AddR); return;
        case TOp::Sub: Emit(TScriptOp::SubR); return;
        case TOp::Mul: Emit(TScriptOp::MulR); return;
        case TOp::Divide: Emit(TScriptOp::DivR); return;
        case TOp::Eq: Emit(TScriptOp::EqR); return;
        case TOp::Ne: Emit(TScriptOp::NeR); return;
        case TOp::Lt: Emit(TScriptOp::LtR); return;
        case TOp::Le: Emit(TScriptOp::LeR); return;
        case TOp::Gt: Emit(TScriptOp::GtR); return;
        case TOp::Ge: Emit(TScriptOp::GeR); return;
        default: return;
      }
    }
    switch (e.Op) {
      case TOp::Add: Emit(TScriptOp::AddI); return;
      case TOp::Sub: Emit(TScriptOp::SubI); return;
      case TOp::Mul: Emit(TScriptOp::MulI); return;
      case TOp::IntDiv: Emit(TScriptOp::DivI); return;
      case TOp::Mod: Emit(TScriptOp::ModI); return;
      case TOp::And: Emit(TScriptOp::AndI); return;
      case TOp::Or: Emit(TScriptOp::OrI); return;
      case TOp::Xor: Emit(TScriptOp::XorI); return;
      case TOp::Shl: Emit(TScriptOp::ShlI); return;
      case TOp::Shr: Emit(TScriptOp::ShrI); return;
      case TOp::Eq: Emit(TScriptOp::EqI); return;
      case TOp::Ne: Emit(TScriptOp::NeI); return;
      case TOp::Lt: Emit(TScriptOp::LtI); return;
      case TOp::Le: Emit(TScriptOp::LeI); return;
      case TOp::Gt: Emit(TScriptOp::GtI); return;
      case TOp::Ge: Emit(TScriptOp::GeI); return;
      default: return;
    }
  }

  void EmitCall(const TExpr& e) {
    const TRoutine& r = Routines[static_cast<std::size_t>(e.Routine)];
    // Arguments are pushed in parameter order: value parameters as values, var parameters as an
    // address pair (slot, string), and composites as the address of each non-empty part.
    for (std::size_t i = 0; i < e.Args.size(); ++i) {
      const TParam& p = r.Params[i];
      const TExpr& a = *e.Args[i];
      if (p.ByRef) {
        // Two placeholders keep a var argument's stack layout even when the argument is in error.
        if (a.Type->Kind == TK::Error) {
          Emit(TScriptOp::Push);
          Emit(TScriptOp::Push);
          continue;
        }
        if (p.Type->Slots > 0)
          EmitAddress(a, true);
        else
          Emit(TScriptOp::Push);
        if (p.Type->Strs > 0)
          EmitAddress(a, false);
        else
          Emit(TScriptOp::Push);
      } else if (!p.Type->IsScalar()) {
        // A composite in error pushes nothing; the program has errors, so it is not run.
        if (a.Type->Kind == TK::Error) continue;
        if (p.Type->Slots > 0) EmitAddress(a, true);
        if (p.Type->Strs > 0) EmitAddress(a, false);
      } else {
        EmitValue(a);
      }
    }
    EmitPos = e.Pos;
    Emit(TScriptOp::Call, r.Proc);
  }

  void EmitBuiltin(const TExpr& e) {
    // The length of a string variable is read by address, without pushing a copy of the string.
    if (e.Builtin == TBuiltin::Length && IsDesignator(*e.Args[0])) {
      // The length of a string variable, without copying the string.
      EmitAddress(*e.Args[0], false);
      EmitPos = e.Pos;
      Emit(TScriptOp::SLenI);
      return;
    }
    for (const PExpr& a : e.Args) EmitValue(*a);
    EmitPos = e.Pos;
    auto op = [this](TScriptBuiltinOp b) { Emit(TScriptOp::Builtin, static_cast<std::int32_t>(b)); };
    const bool isInt = e.Type->Kind == TK::Integer;
    switch (e.Builtin) {
      case TBuiltin::IntToStr: op(TScriptBuiltinOp::IntToStr); return;
      case TBuiltin::FloatToStr: op(TScriptBuiltinOp::FloatToStr); return;
      case TBuiltin::StrToInt: op(TScriptBuiltinOp::StrToInt); return;
      case TBuiltin::StrToFloat: op(TScriptBuiltinOp::StrToFloat); return;
      case TBuiltin::Length: op(TScriptBuiltinOp::LengthS); return;
      // The number of arguments picks Copy2 or Copy3.
      case TBuiltin::Copy: op(e.Args.size() == 2 ? TScriptBuiltinOp::Copy2 : TScriptBuiltinOp::Copy3); return;
      case TBuiltin::Pos: op(TScriptBuiltinOp::Pos); return;
      case TBuiltin::UpperCase: op(TScriptBuiltinOp::UpperCase); return;
      case TBuiltin::LowerCase: op(TScriptBuiltinOp::LowerCase); return;
      case TBuiltin::Trim: op(TScriptBuiltinOp::Trim); return;
      case TBuiltin::Abs: op(isInt ? TScriptBuiltinOp::AbsI : TScriptBuiltinOp::AbsR); return;
      case TBuiltin::Sqr: op(isInt ? TScriptBuiltinOp::SqrI : TScriptBuiltinOp::SqrR); return;
      case TBuiltin::Sqrt: op(TScriptBuiltinOp::Sqrt); return;
      case TBuiltin::Sin: op(TScriptBuiltinOp::Sin); return;
      case TBuiltin::Cos: op(TScriptBuiltinOp::Cos); return;
      case TBuiltin::ArcTan: op(TScriptBuiltinOp::ArcTan); return;
      case TBuiltin::Exp: op(TScriptBuiltinOp::Exp); return;
      case TBuiltin::Ln: op(TScriptBuiltinOp::Ln); return;
      case TBuiltin::Round: op(TScriptBuiltinOp::Round); return;
      case TBuiltin::Trunc: op(TScriptBuiltinOp::Trunc); return;
      case TBuiltin::Frac: op(TScriptBuiltinOp::Frac); return;
      case TBuiltin::Int: op(TScriptBuiltinOp::Int); return;
      case TBuiltin::Random: op(e.Args.empty() ? TScriptBuiltinOp::Random : TScriptBuiltinOp::RandomN); return;
      case TBuiltin::Chr: op(TScriptBuiltinOp::Chr); return;
      case TBuiltin::Odd: op(TScriptBuiltinOp::Odd); return;
      default: return;
    }
  }
};

}  // namespace

bool CompileScript(const std::string& source, TScriptProgram& program, std::vector<TScriptMessage>& messages) {
  // Both outputs are reset first. The result is true only when no error messages were recorded,
  // and the program is filled in either way.
  program = TScriptProgram{};
  messages.clear();
  TCompiler compiler(source, program, messages);
  return compiler.Run();
}

}  // namespace brixa
