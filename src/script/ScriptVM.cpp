/*
 * Interprets a compiled program on two parallel sets of storage: 64-bit slots for integers,
 * booleans, characters, addresses and reals (kept as their bit patterns), and strings. Each set
 * has a global-and-frame memory (Mem, SMem) and an evaluation stack (Stack, SStack). A call frame
 * begins right after its caller's frame, at fp for slots and sfp for strings. Run starts procedure
 * 0 and enters Execute, whose loop dispatches each instruction and counts steps against the
 * budget. TFault, bad_alloc and length_error become a TScriptRuntimeError located through the
 * running procedure's Positions map. Written text gathers in Line and reaches the output callback
 * on WriteLn, when it grows too long, and when the run ends.
 */
#include "script/ScriptVM.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "script/ScriptBuiltins.h"

namespace brixa {

namespace {

// A run-time error raised inside an instruction; the machine adds where it happened.
struct TFault {
  std::string Text;
};

// Throwing unwinds out of Execute, whose catch-all hands back proc and pc so that Run can say
// where the fault happened.
[[noreturn]] void Fault(std::string text) { throw TFault{std::move(text)}; }

// Reals travel on the slot stack as raw bits; R and B reinterpret them without any numeric
// conversion.
inline double R(std::int64_t bits) { return std::bit_cast<double>(bits); }
inline std::int64_t B(double value) { return std::bit_cast<std::int64_t>(value); }
// Integer arithmetic is done on unsigned values and wrapped back, so overflow wraps around instead
// of being undefined. For example, 9223372036854775807 + 1 gives -9223372036854775808.
inline std::int64_t Wrap(std::uint64_t value) { return static_cast<std::int64_t>(value); }

std::string Quoted(const std::string& s) {
  // Messages show at most 40 characters of the offending text, followed by "..." when it was cut.
  return "'" + (s.size() > 40 ? s.substr(0, 40) + "..." : s) + "'";
}

[[noreturn]] void IndexFault(std::int64_t index, const TScriptArrayInfo& info) {
  // The upper bound Low + Count - 1 is computed unsigned so it cannot overflow. For example, Low
  // 1, Count 10 and index 11 give "Index 11 out of range 1..10".
  Fault("Index " + ScriptIntToStr(index) + " out of range " + ScriptIntToStr(info.Low) + ".." +
        ScriptIntToStr(Wrap(static_cast<std::uint64_t>(info.Low) + static_cast<std::uint64_t>(info.Count) - 1)));
}

[[noreturn]] void StringIndexFault(std::int64_t index, std::size_t length) {
  Fault("String index " + ScriptIntToStr(index) + " out of range 1.." + ScriptIntToStr(static_cast<std::int64_t>(length)));
}

std::int64_t ToInteger(double value) {
  // Values outside the two bounds fault instead of reaching the cast, and so does NaN, which fails
  // both comparisons.
  if (!(value >= -9.2233720368547748e18 && value < 9.2233720368547758e18)) Fault("Invalid floating point operation");
  return static_cast<std::int64_t>(value);
}

// Caller state saved by Call and restored by Ret: the procedure, the pc to resume at, and both
// frame bases.
struct TCallRecord {
  const TScriptProcedure* Proc;
  std::size_t ReturnPc;
  std::int64_t Fp;
  std::int64_t Sfp;
};

class TMachine {
 public:
  TMachine(const TScriptProgram& program, const TScriptLimits& limits, const std::function<void(const std::string&)>& output)
      : Program(program), Limits(limits), Output(output) {}

  // Steps left of the budget; long string work is charged extra through Pending.
  std::int64_t Remaining = 0;

  // Procedure 0 is the main program. Its frame starts at offset 0 of Mem and SMem and holds the
  // globals, and both stacks start with room for its code length plus a margin.
  bool Run(TScriptRuntimeError& error) {
    const TScriptProcedure* proc = &Program.Procedures[0];
    std::size_t pc = 0;
    try {
      // The inner try turns allocation failures into the same TFault path. A failed resize of
      // memory or stacks therefore also yields a located run-time error.
      try {
        EnsureMemory(proc->FrameSlots, proc->FrameStrs);
        Stack.resize(proc->Code.size() + 64);
        SStack.resize(proc->Code.size() + 64);
        Execute(proc, pc);
      } catch (const std::bad_alloc&) {
        throw TFault{"Out of memory"};
      } catch (const std::length_error&) {
        throw TFault{"Out of memory"};
      }
    } catch (const TFault& fault) {
      // Text written before the fault is still delivered before the error is reported.
      FlushLine();
      // pc already points past the instruction that faulted, so one is taken off. A fault before
      // the first instruction reports position 0.
      const std::size_t at = pc > 0 ? pc - 1 : 0;
      error.Text = fault.Text;
      // proc was handed back by Execute, so this is the procedure that was running at the fault,
      // not necessarily the main one.
      error.ProcedureNumber = static_cast<int>(proc - Program.Procedures.data());
      error.BytecodePosition = static_cast<int>(at);
      // The source position is filled only when the debug map covers that position. Otherwise Line
      // stays 0 and ScriptRuntimeErrorLine leaves the position out.
      if (at < proc->Positions.size()) {
        error.Line = proc->Positions[at].Line;
        error.Column = proc->Positions[at].Column;
      }
      return false;
    }
    FlushLine();
    return true;
  }

 private:
  const TScriptProgram& Program;
  const TScriptLimits& Limits;
  const std::function<void(const std::string&)>& Output;
  std::vector<std::int64_t> Mem;
  std::vector<std::string> SMem;
  std::vector<std::int64_t> Stack;
  std::vector<std::string> SStack;
  std::vector<TCallRecord> Calls;
  std::string Line;
  // A fixed start state, and a new machine for each run, so Random repeats the same sequence on
  // every run until Randomize is called.
  std::uint64_t RandomState = 0x9E3779B97F4A7C15ull;

  // Grows Mem and SMem to at least the requested counts. Growth normally doubles, capped at 1<<20
  // slots or 4096 strings beyond the need. When the grown size would exceed MemoryLimit, it falls
  // back to exactly the need, and a need alone above the limit faults. For example, with Mem at
  // 100 and a need of 150, newSlots is max(150, min(200, 150 + 1048576)) = 200.
  void EnsureMemory(std::int64_t slots, std::int64_t strs) {
    const auto needSlots = static_cast<std::size_t>(slots);
    const auto needStrs = static_cast<std::size_t>(strs);
    if (needSlots <= Mem.size() && needStrs <= SMem.size()) return;
    const std::size_t newSlots = std::max(needSlots, std::min(Mem.size() * 2, needSlots + (std::size_t{1} << 20)));
    const std::size_t newStrs = std::max(needStrs, std::min(SMem.size() * 2, needStrs + 4096));
    const auto bytes = static_cast<std::int64_t>(std::max(newSlots, Mem.size()) * sizeof(std::int64_t) +
                                                  std::max(newStrs, SMem.size()) * sizeof(std::string));
    const auto neededBytes = static_cast<std::int64_t>(needSlots * sizeof(std::int64_t) + needStrs * sizeof(std::string));
    if (neededBytes > Limits.MemoryLimit) Fault("Out of memory");
    const bool fitsLimit = bytes <= Limits.MemoryLimit;
    if (needSlots > Mem.size()) Mem.resize(fitsLimit ? newSlots : needSlots, 0);
    if (needStrs > SMem.size()) SMem.resize(fitsLimit ? newStrs : needStrs);
  }

  // Extra steps owed by the helper methods, which cannot reach Execute's local counter. The loop
  // subtracts and clears Pending after Builtin, Write and Call.
  std::int64_t Pending = 0;

  // Extra steps for work on `length` characters or slots.
  static std::int64_t Cost(std::size_t length) { return static_cast<std::int64_t>(length / 16); }
  // One extra step per 16 characters or slots; a 100-character string adds 6.
  void Charge(std::size_t length) { Pending += Cost(length); }

  void FlushLine() {
    // An empty pending line is not delivered, so a run that ends right after WriteLn adds no extra
    // blank line.
    if (Line.empty()) return;
    Output(Line);
    Line.clear();
  }

  // The state only goes through the three shift-xor steps; the multiplication applies to the
  // returned value, not to the stored state.
  std::uint64_t NextRandom() {
    RandomState ^= RandomState >> 12;
    RandomState ^= RandomState << 25;
    RandomState ^= RandomState >> 27;
    return RandomState * 0x2545F4914F6CDD1Dull;
  }

  static void CheckLength(std::size_t length) {
    if (length > ScriptMaxStringLength) Fault("String too long");
  }

  // Operands are popped in reverse order: decimals (format 2) first, then width (format 1 or 2),
  // then the value. Width is clamped to 0..4096 and decimals to 0..64. Padding is spaces in front
  // up to the width, so a 2-character text with width 5 gets 3 spaces.
  void Write(TScriptWriteKind kind, int format, std::int64_t*& sp, std::string*& ssp) {
    std::int64_t decimals = -1, width = 0;
    if (format == 2) decimals = std::clamp<std::int64_t>(*--sp, 0, 64);
    if (format >= 1) width = std::clamp<std::int64_t>(*--sp, 0, 4096);
    std::string text;
    switch (kind) {
      case TScriptWriteKind::Integer: text = ScriptIntToStr(*--sp); break;
      case TScriptWriteKind::Real: {
        const double v = R(*--sp);
        text = decimals >= 0 ? ScriptFixedToStr(v, static_cast<int>(decimals)) : ScriptFloatToStr(v);
        break;
      }
      case TScriptWriteKind::Boolean: text = *--sp != 0 ? "TRUE" : "FALSE"; break;
      case TScriptWriteKind::Char: text = std::string(1, static_cast<char>(*--sp)); break;
      // The string operand is moved out of its stack entry by swap instead of being copied.
      case TScriptWriteKind::String: text.swap(*--ssp); break;
    }
    if (static_cast<std::int64_t>(text.size()) < width) Line.append(static_cast<std::size_t>(width) - text.size(), ' ');
    Line += text;
    Charge(text.size());
    // A line longer than the string limit is delivered early, which keeps Line bounded when no
    // WriteLn comes.
    if (Line.size() > ScriptMaxStringLength) FlushLine();
  }

  // Works on the stack tops in place. One-argument operations overwrite the top entry; conversions
  // pop from one stack and push onto the other.
  void Builtin(TScriptBuiltinOp op, std::int64_t*& sp, std::string*& ssp) {
    switch (op) {
      case TScriptBuiltinOp::IntToStr: *ssp++ = ScriptIntToStr(*--sp); return;
      case TScriptBuiltinOp::FloatToStr: *ssp++ = ScriptFloatToStr(R(*--sp)); return;
      case TScriptBuiltinOp::StrToInt: {
        std::int64_t v = 0;
        const std::string& s = *--ssp;
        if (!ScriptStrToInt(s, v)) Fault(Quoted(s) + " is not a valid integer value");
        *sp++ = v;
        return;
      }
      case TScriptBuiltinOp::StrToFloat: {
        double v = 0;
        const std::string& s = *--ssp;
        if (!ScriptStrToFloat(s, v)) Fault(Quoted(s) + " is not a valid floating point value");
        *sp++ = B(v);
        return;
      }
      case TScriptBuiltinOp::LengthS: *sp++ = static_cast<std::int64_t>((--ssp)->size()); return;
      // Copy with two arguments passes the full length as the count, so ScriptCopy takes
      // everything from index onward.
      case TScriptBuiltinOp::Copy2: {
        const std::int64_t index = *--sp;
        std::string& s = ssp[-1];
        s = ScriptCopy(s, index, static_cast<std::int64_t>(s.size()));
        return;
      }
      case TScriptBuiltinOp::Copy3: {
        const std::int64_t count = *--sp;
        const std::int64_t index = *--sp;
        std::string& s = ssp[-1];
        s = ScriptCopy(s, index, count);
        return;
      }
      case TScriptBuiltinOp::Pos: {
        // Pops both strings: ssp[0] is the argument pushed first and ssp[1] the one pushed second.
        // The cost is charged by the length of the second.
        ssp -= 2;
        *sp++ = ScriptPos(ssp[0], ssp[1]);
        Charge(ssp[1].size());
        return;
      }
      case TScriptBuiltinOp::UpperCase: ssp[-1] = ScriptUpperCase(std::move(ssp[-1])); Charge(ssp[-1].size()); return;
      case TScriptBuiltinOp::LowerCase: ssp[-1] = ScriptLowerCase(std::move(ssp[-1])); Charge(ssp[-1].size()); return;
      case TScriptBuiltinOp::Trim: ssp[-1] = ScriptTrim(ssp[-1]); return;
      // Negation is done unsigned, so the most negative integer stays itself instead of
      // overflowing.
      case TScriptBuiltinOp::AbsI: sp[-1] = sp[-1] < 0 ? Wrap(0 - static_cast<std::uint64_t>(sp[-1])) : sp[-1]; return;
      case TScriptBuiltinOp::AbsR: sp[-1] = B(std::fabs(R(sp[-1]))); return;
      // Squares wrap on overflow, like MulI.
      case TScriptBuiltinOp::SqrI: sp[-1] = Wrap(static_cast<std::uint64_t>(sp[-1]) * static_cast<std::uint64_t>(sp[-1])); return;
      case TScriptBuiltinOp::SqrR: sp[-1] = B(R(sp[-1]) * R(sp[-1])); return;
      case TScriptBuiltinOp::Sqrt:
        // Negative arguments fault instead of producing NaN.
        if (R(sp[-1]) < 0) Fault("Invalid floating point operation");
        sp[-1] = B(std::sqrt(R(sp[-1])));
        return;
      case TScriptBuiltinOp::Sin: sp[-1] = B(std::sin(R(sp[-1]))); return;
      case TScriptBuiltinOp::Cos: sp[-1] = B(std::cos(R(sp[-1]))); return;
      case TScriptBuiltinOp::ArcTan: sp[-1] = B(std::atan(R(sp[-1]))); return;
      case TScriptBuiltinOp::Exp: sp[-1] = B(std::exp(R(sp[-1]))); return;
      case TScriptBuiltinOp::Ln:
        // Written as !(x > 0) so that zero, negatives and NaN all fault.
        if (!(R(sp[-1]) > 0)) Fault("Invalid floating point operation");
        sp[-1] = B(std::log(R(sp[-1])));
        return;
      case TScriptBuiltinOp::Round: {
        // Halves go to the even neighbour, as Pascal's Round does.
        const double v = R(sp[-1]);
        const double whole = std::floor(v);
        const double rest = v - whole;
        // Ties go to the even neighbour. 2.5 has floor 2 and rest 0.5, and 2 is even, giving 2;
        // 3.5 gives 4. -2.5 has floor -3 and rest 0.5, and -3 is odd, giving -2.
        double rounded = rest > 0.5 ? whole + 1 : rest < 0.5 ? whole : (std::fmod(whole, 2.0) == 0 ? whole : whole + 1);
        sp[-1] = ToInteger(rounded);
        return;
      }
      case TScriptBuiltinOp::Trunc: sp[-1] = ToInteger(std::trunc(R(sp[-1]))); return;
      case TScriptBuiltinOp::Frac: {
        const double v = R(sp[-1]);
        // Infinity yields 0 instead of inf - inf, which would be NaN.
        sp[-1] = B(std::isinf(v) ? 0.0 : v - std::trunc(v));
        return;
      }
      case TScriptBuiltinOp::Int: sp[-1] = B(std::trunc(R(sp[-1]))); return;
      // Uses the top 53 bits of the random value scaled by 2^-53, giving a value in [0, 1).
      case TScriptBuiltinOp::Random: *sp++ = B(static_cast<double>(NextRandom() >> 11) * 0x1.0p-53); return;
      case TScriptBuiltinOp::RandomN: {
        const std::int64_t n = sp[-1];
        // An n of 0 or below yields 0 without advancing the generator; otherwise the remainder
        // lies in 0..n-1.
        sp[-1] = n <= 0 ? 0 : static_cast<std::int64_t>(NextRandom() % static_cast<std::uint64_t>(n));
        return;
      }
      case TScriptBuiltinOp::Randomize:
        // Seeds from the steady clock. Setting the low bit keeps the state nonzero, since a zero
        // state would stay zero under the shift-xor steps.
        RandomState = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) | 1u;
        return;
      case TScriptBuiltinOp::Chr:
        // Only the range is checked; the code itself stays on the slot stack and serves as the
        // character.
        if (sp[-1] < 0 || sp[-1] > 255) Fault("Character code " + ScriptIntToStr(sp[-1]) + " out of range 0..255");
        return;
      // Tests the low bit, so negative odd numbers such as -3 count as odd in two's complement.
      case TScriptBuiltinOp::Odd: sp[-1] = (sp[-1] & 1) != 0; return;
    }
  }

  // The interpreter loop. `proc` and `pc` stay current so that a fault can say where it happened.
  void Execute(const TScriptProcedure*& procOut, std::size_t& pcOut) {
    // Kept in locals for speed; handed back when a fault ends the run.
    const TScriptProcedure* proc = procOut;
    // proc and pc live in locals. The final catch writes them back through procOut and pcOut so
    // that Run can locate a fault.
    std::size_t pc = pcOut;
    const TScriptArrayInfo* arrays = Program.Arrays.data();
    const TScriptInstr* code = proc->Code.data();
    // Raw pointers into Mem and SMem. They must be reloaded after anything that may resize those
    // vectors, as Call does after EnsureMemory.
    std::int64_t* mem = Mem.data();
    std::string* smem = SMem.data();
    std::int64_t* sp = Stack.data();
    std::string* ssp = SStack.data();
    std::int64_t fp = 0;
    std::int64_t sfp = 0;
    // steps counts down from the budget. Remaining is set from it only when the main procedure
    // returns or a fault leaves the loop.
    std::int64_t steps = Limits.StepBudget;
    const int maxDepth = Limits.MaxRecursionDepth;

    Remaining = Limits.StepBudget;
    const TScriptInstr* ip = nullptr;
#if defined(__GNUC__)
    // Threaded dispatch: every handler jumps straight to the next one.
    void* labels[static_cast<std::size_t>(TScriptOp::WriteLn) + 1];
    // Each opcode from Nop to WriteLn needs its entry filled here, because dispatch jumps through
    // this table without a check.
    labels[static_cast<std::size_t>(TScriptOp::Nop)] = &&L_Nop;
    labels[static_cast<std::size_t>(TScriptOp::Push)] = &&L_Push;
    labels[static_cast<std::size_t>(TScriptOp::Pop)] = &&L_Pop;
    labels[static_cast<std::size_t>(TScriptOp::Dup)] = &&L_Dup;
    labels[static_cast<std::size_t>(TScriptOp::LdG)] = &&L_LdG;
    labels[static_cast<std::size_t>(TScriptOp::StG)] = &&L_StG;
    labels[static_cast<std::size_t>(TScriptOp::LdL)] = &&L_LdL;
    labels[static_cast<std::size_t>(TScriptOp::StL)] = &&L_StL;
    labels[static_cast<std::size_t>(TScriptOp::LeaL)] = &&L_LeaL;
    labels[static_cast<std::size_t>(TScriptOp::LdI)] = &&L_LdI;
    labels[static_cast<std::size_t>(TScriptOp::StI)] = &&L_StI;
    labels[static_cast<std::size_t>(TScriptOp::AddC)] = &&L_AddC;
    labels[static_cast<std::size_t>(TScriptOp::Index)] = &&L_Index;
    labels[static_cast<std::size_t>(TScriptOp::IndexS)] = &&L_IndexS;
    labels[static_cast<std::size_t>(TScriptOp::LdGX)] = &&L_LdGX;
    labels[static_cast<std::size_t>(TScriptOp::StGX)] = &&L_StGX;
    labels[static_cast<std::size_t>(TScriptOp::SLdG)] = &&L_SLdG;
    labels[static_cast<std::size_t>(TScriptOp::SStG)] = &&L_SStG;
    labels[static_cast<std::size_t>(TScriptOp::SLdL)] = &&L_SLdL;
    labels[static_cast<std::size_t>(TScriptOp::SStL)] = &&L_SStL;
    labels[static_cast<std::size_t>(TScriptOp::SLeaL)] = &&L_SLeaL;
    labels[static_cast<std::size_t>(TScriptOp::SLdI)] = &&L_SLdI;
    labels[static_cast<std::size_t>(TScriptOp::SStI)] = &&L_SStI;
    labels[static_cast<std::size_t>(TScriptOp::SPush)] = &&L_SPush;
    labels[static_cast<std::size_t>(TScriptOp::SPop)] = &&L_SPop;
    labels[static_cast<std::size_t>(TScriptOp::SConcat)] = &&L_SConcat;
    labels[static_cast<std::size_t>(TScriptOp::SEq)] = &&L_SEq;
    labels[static_cast<std::size_t>(TScriptOp::SNe)] = &&L_SNe;
    labels[static_cast<std::size_t>(TScriptOp::SLt)] = &&L_SLt;
    labels[static_cast<std::size_t>(TScriptOp::SLe)] = &&L_SLe;
    labels[static_cast<std::size_t>(TScriptOp::SGt)] = &&L_SGt;
    labels[static_cast<std::size_t>(TScriptOp::SGe)] = &&L_SGe;
    labels[static_cast<std::size_t>(TScriptOp::SCharAt)] = &&L_SCharAt;
    labels[static_cast<std::size_t>(TScriptOp::SCharAtI)] = &&L_SCharAtI;
    labels[static_cast<std::size_t>(TScriptOp::SSetChar)] = &&L_SSetChar;
    labels[static_cast<std::size_t>(TScriptOp::CharToStr)] = &&L_CharToStr;
    labels[static_cast<std::size_t>(TScriptOp::SLenI)] = &&L_SLenI;
    labels[static_cast<std::size_t>(TScriptOp::AddI)] = &&L_AddI;
    labels[static_cast<std::size_t>(TScriptOp::SubI)] = &&L_SubI;
    labels[static_cast<std::size_t>(TScriptOp::MulI)] = &&L_MulI;
    labels[static_cast<std::size_t>(TScriptOp::DivI)] = &&L_DivI;
    labels[static_cast<std::size_t>(TScriptOp::ModI)] = &&L_ModI;
    labels[static_cast<std::size_t>(TScriptOp::NegI)] = &&L_NegI;
    labels[static_cast<std::size_t>(TScriptOp::AndI)] = &&L_AndI;
    labels[static_cast<std::size_t>(TScriptOp::OrI)] = &&L_OrI;
    labels[static_cast<std::size_t>(TScriptOp::XorI)] = &&L_XorI;
    labels[static_cast<std::size_t>(TScriptOp::NotI)] = &&L_NotI;
    labels[static_cast<std::size_t>(TScriptOp::ShlI)] = &&L_ShlI;
    labels[static_cast<std::size_t>(TScriptOp::ShrI)] = &&L_ShrI;
    labels[static_cast<std::size_t>(TScriptOp::EqI)] = &&L_EqI;
    labels[static_cast<std::size_t>(TScriptOp::NeI)] = &&L_NeI;
    labels[static_cast<std::size_t>(TScriptOp::LtI)] = &&L_LtI;
    labels[static_cast<std::size_t>(TScriptOp::LeI)] = &&L_LeI;
    labels[static_cast<std::size_t>(TScriptOp::GtI)] = &&L_GtI;
    labels[static_cast<std::size_t>(TScriptOp::GeI)] = &&L_GeI;
    labels[static_cast<std::size_t>(TScriptOp::NotB)] = &&L_NotB;
    labels[static_cast<std::size_t>(TScriptOp::AddR)] = &&L_AddR;
    labels[static_cast<std::size_t>(TScriptOp::SubR)] = &&L_SubR;
    labels[static_cast<std::size_t>(TScriptOp::MulR)] = &&L_MulR;
    labels[static_cast<std::size_t>(TScriptOp::DivR)] = &&L_DivR;
    labels[static_cast<std::size_t>(TScriptOp::NegR)] = &&L_NegR;
    labels[static_cast<std::size_t>(TScriptOp::EqR)] = &&L_EqR;
    labels[static_cast<std::size_t>(TScriptOp::NeR)] = &&L_NeR;
    labels[static_cast<std::size_t>(TScriptOp::LtR)] = &&L_LtR;
    labels[static_cast<std::size_t>(TScriptOp::LeR)] = &&L_LeR;
    labels[static_cast<std::size_t>(TScriptOp::GtR)] = &&L_GtR;
    labels[static_cast<std::size_t>(TScriptOp::GeR)] = &&L_GeR;
    labels[static_cast<std::size_t>(TScriptOp::IToR)] = &&L_IToR;
    labels[static_cast<std::size_t>(TScriptOp::Jmp)] = &&L_Jmp;
    labels[static_cast<std::size_t>(TScriptOp::Jz)] = &&L_Jz;
    labels[static_cast<std::size_t>(TScriptOp::Jnz)] = &&L_Jnz;
    labels[static_cast<std::size_t>(TScriptOp::JEqI)] = &&L_JEqI;
    labels[static_cast<std::size_t>(TScriptOp::JNeI)] = &&L_JNeI;
    labels[static_cast<std::size_t>(TScriptOp::JLtI)] = &&L_JLtI;
    labels[static_cast<std::size_t>(TScriptOp::JLeI)] = &&L_JLeI;
    labels[static_cast<std::size_t>(TScriptOp::JGtI)] = &&L_JGtI;
    labels[static_cast<std::size_t>(TScriptOp::JGeI)] = &&L_JGeI;
    labels[static_cast<std::size_t>(TScriptOp::JzKeep)] = &&L_JzKeep;
    labels[static_cast<std::size_t>(TScriptOp::JnzKeep)] = &&L_JnzKeep;
    labels[static_cast<std::size_t>(TScriptOp::ForUpL)] = &&L_ForUpL;
    labels[static_cast<std::size_t>(TScriptOp::ForDownL)] = &&L_ForDownL;
    labels[static_cast<std::size_t>(TScriptOp::ForUpG)] = &&L_ForUpG;
    labels[static_cast<std::size_t>(TScriptOp::ForDownG)] = &&L_ForDownG;
    labels[static_cast<std::size_t>(TScriptOp::IncL)] = &&L_IncL;
    labels[static_cast<std::size_t>(TScriptOp::IncG)] = &&L_IncG;
    labels[static_cast<std::size_t>(TScriptOp::CopyS)] = &&L_CopyS;
    labels[static_cast<std::size_t>(TScriptOp::CopyT)] = &&L_CopyT;
    labels[static_cast<std::size_t>(TScriptOp::Call)] = &&L_Call;
    labels[static_cast<std::size_t>(TScriptOp::Ret)] = &&L_Ret;
    labels[static_cast<std::size_t>(TScriptOp::Builtin)] = &&L_Builtin;
    labels[static_cast<std::size_t>(TScriptOp::Write)] = &&L_Write;
    labels[static_cast<std::size_t>(TScriptOp::WriteLn)] = &&L_WriteLn;
#define OP(name) L_##name:
// Fetches the instruction at pc, advances pc, charges one step and jumps to its handler. pc
// therefore always points past the instruction being executed.
#define NEXT                                                     \
  do {                                                           \
    ip = &code[pc++];                                            \
    if (--steps < 0) goto outOfSteps;                            \
    goto* labels[static_cast<std::size_t>(ip->Op)];              \
  } while (false)
#define DISPATCH_START NEXT;
#define DISPATCH_END
#else
// Portable build: each handler is a switch case and NEXT just breaks back to the loop.
#define OP(name) case TScriptOp::name:
#define NEXT break
#define DISPATCH_START switch (ip->Op) {
#define DISPATCH_END }
#endif
    try {
#if !defined(__GNUC__)
      // Does the same fetch, pc advance and step count as the threaded NEXT.
      for (;;) {
        ip = &code[pc++];
        if (--steps < 0) goto outOfSteps;
#endif
      DISPATCH_START
        OP(Nop) NEXT;
        // B carries the immediate value; A is used for addresses and table indices.
        OP(Push) *sp++ = ip->B; NEXT;
        OP(Pop) --sp; NEXT;
        OP(Dup) *sp = sp[-1]; ++sp; NEXT;
        OP(LdG) *sp++ = mem[ip->A]; NEXT;
        OP(StG) mem[ip->A] = *--sp; NEXT;
        OP(LdL) *sp++ = mem[fp + ip->A]; NEXT;
        OP(StL) mem[fp + ip->A] = *--sp; NEXT;
        // Pushes the absolute slot address of a local, for reference parameters and for indirect
        // access through LdI and StI.
        OP(LeaL) *sp++ = fp + ip->A; NEXT;
        OP(LdI) sp[-1] = mem[sp[-1]]; NEXT;
        // Expects the address below the value and pops both.
        OP(StI) mem[sp[-2]] = sp[-1]; sp -= 2; NEXT;
        OP(AddC) sp[-1] += ip->B; NEXT;
        OP(Index)
        OP(IndexS) {
          const TScriptArrayInfo& info = arrays[ip->A];
          const std::int64_t i = *--sp;
          const std::uint64_t off = static_cast<std::uint64_t>(i) - static_cast<std::uint64_t>(info.Low);
          if (off >= static_cast<std::uint64_t>(info.Count)) IndexFault(i, info);
          sp[-1] += static_cast<std::int64_t>(off) * (ip->Op == TScriptOp::Index ? info.SlotSize : info.StrSize);
          NEXT;
        }
        // Fast path for a global array: ip->B is its fixed base slot and elements lie one slot
        // apart. The index on top is replaced by the element.
        OP(LdGX) {
          const TScriptArrayInfo& info = arrays[ip->A];
          const std::int64_t i = sp[-1];
          const std::uint64_t off = static_cast<std::uint64_t>(i) - static_cast<std::uint64_t>(info.Low);
          if (off >= static_cast<std::uint64_t>(info.Count)) IndexFault(i, info);
          sp[-1] = mem[ip->B + static_cast<std::int64_t>(off)];
          NEXT;
        }
        // The index lies below the value; both are popped after the store.
        OP(StGX) {
          const TScriptArrayInfo& info = arrays[ip->A];
          const std::int64_t i = sp[-2];
          const std::uint64_t off = static_cast<std::uint64_t>(i) - static_cast<std::uint64_t>(info.Low);
          if (off >= static_cast<std::uint64_t>(info.Count)) IndexFault(i, info);
          mem[ip->B + static_cast<std::int64_t>(off)] = sp[-1];
          sp -= 2;
          NEXT;
        }
        // Loads copy the string and are charged by its length. Stores swap the new value in,
        // leaving the old one in a stack entry that a later push overwrites.
        OP(SLdG) *ssp = smem[ip->A]; steps -= Cost(ssp->size()); ++ssp; NEXT;
        OP(SStG) smem[ip->A].swap(*--ssp); NEXT;
        OP(SLdL) *ssp = smem[sfp + ip->A]; steps -= Cost(ssp->size()); ++ssp; NEXT;
        OP(SStL) smem[sfp + ip->A].swap(*--ssp); NEXT;
        OP(SLeaL) *sp++ = sfp + ip->A; NEXT;
        OP(SLdI) *ssp = smem[*--sp]; steps -= Cost(ssp->size()); ++ssp; NEXT;
        OP(SStI) smem[*--sp].swap(*--ssp); NEXT;
        // Pushes a copy of a constant from the program's string table, indexed by A.
        OP(SPush) *ssp++ = Program.Strings[static_cast<std::size_t>(ip->A)]; NEXT;
        OP(SPop) --ssp; NEXT;
        // Checks the combined length before appending, so concatenation never produces a string
        // over ScriptMaxStringLength.
        OP(SConcat) {
          --ssp;
          CheckLength(ssp[-1].size() + ssp->size());
          ssp[-1] += *ssp;
          steps -= Cost(ssp[-1].size());
          NEXT;
        }
        // Comparisons are lexicographic; std::char_traits<char> compares the bytes as unsigned
        // char.
        OP(SEq) ssp -= 2; *sp++ = ssp[0] == ssp[1]; NEXT;
        OP(SNe) ssp -= 2; *sp++ = ssp[0] != ssp[1]; NEXT;
        OP(SLt) ssp -= 2; *sp++ = ssp[0] < ssp[1]; NEXT;
        OP(SLe) ssp -= 2; *sp++ = ssp[0] <= ssp[1]; NEXT;
        OP(SGt) ssp -= 2; *sp++ = ssp[0] > ssp[1]; NEXT;
        OP(SGe) ssp -= 2; *sp++ = ssp[0] >= ssp[1]; NEXT;
        // String indices are 1-based. The unsigned char cast returns the character as a code in
        // 0..255.
        OP(SCharAt) {
          const std::int64_t i = *--sp;
          const std::string& s = *--ssp;
          if (i < 1 || i > static_cast<std::int64_t>(s.size())) StringIndexFault(i, s.size());
          *sp++ = static_cast<unsigned char>(s[static_cast<std::size_t>(i - 1)]);
          NEXT;
        }
        // Reads one character of a stored string through its address under the index, without
        // copying the string.
        OP(SCharAtI) {
          const std::int64_t i = sp[-1];
          const std::string& s = smem[sp[-2]];
          if (i < 1 || i > static_cast<std::int64_t>(s.size())) StringIndexFault(i, s.size());
          sp[-2] = static_cast<unsigned char>(s[static_cast<std::size_t>(i - 1)]);
          --sp;
          NEXT;
        }
        // The stack holds address, index and character, from deepest to top; all three are popped.
        OP(SSetChar) {
          const std::int64_t c = sp[-1];
          const std::int64_t i = sp[-2];
          std::string& s = smem[sp[-3]];
          if (i < 1 || i > static_cast<std::int64_t>(s.size())) StringIndexFault(i, s.size());
          s[static_cast<std::size_t>(i - 1)] = static_cast<char>(c);
          sp -= 3;
          NEXT;
        }
        OP(SLenI) sp[-1] = static_cast<std::int64_t>(smem[sp[-1]].size()); NEXT;
        // Takes the character code from the slot stack and pushes a one-character string.
        OP(CharToStr) ssp->assign(1, static_cast<char>(*--sp)); ++ssp; NEXT;
        OP(AddI) sp[-2] = Wrap(static_cast<std::uint64_t>(sp[-2]) + static_cast<std::uint64_t>(sp[-1])); --sp; NEXT;
        OP(SubI) sp[-2] = Wrap(static_cast<std::uint64_t>(sp[-2]) - static_cast<std::uint64_t>(sp[-1])); --sp; NEXT;
        OP(MulI) sp[-2] = Wrap(static_cast<std::uint64_t>(sp[-2]) * static_cast<std::uint64_t>(sp[-1])); --sp; NEXT;
        // DivI and ModI share one handler, and ScriptIntDivMod picks the operation from the
        // opcode. Only a zero divisor is rejected here.
        OP(DivI)
        OP(ModI)
          if (sp[-1] == 0) Fault("Division by zero");
          sp[-2] = ScriptIntDivMod(sp[-2], sp[-1], ip->Op == TScriptOp::ModI);
          --sp;
          NEXT;
        OP(NegI) sp[-1] = Wrap(0 - static_cast<std::uint64_t>(sp[-1])); NEXT;
        OP(AndI) sp[-2] &= sp[-1]; --sp; NEXT;
        OP(OrI) sp[-2] |= sp[-1]; --sp; NEXT;
        OP(XorI) sp[-2] ^= sp[-1]; --sp; NEXT;
        OP(NotI) sp[-1] = ~sp[-1]; NEXT;
        // The shift count is masked to 0..63, so shl 64 shifts by 0. shr is a logical shift that
        // brings in zeros even for negative values.
        OP(ShlI) sp[-2] = Wrap(static_cast<std::uint64_t>(sp[-2]) << (sp[-1] & 63)); --sp; NEXT;
        OP(ShrI) sp[-2] = Wrap(static_cast<std::uint64_t>(sp[-2]) >> (sp[-1] & 63)); --sp; NEXT;
        OP(EqI) sp[-2] = sp[-2] == sp[-1]; --sp; NEXT;
        OP(NeI) sp[-2] = sp[-2] != sp[-1]; --sp; NEXT;
        OP(LtI) sp[-2] = sp[-2] < sp[-1]; --sp; NEXT;
        OP(LeI) sp[-2] = sp[-2] <= sp[-1]; --sp; NEXT;
        OP(GtI) sp[-2] = sp[-2] > sp[-1]; --sp; NEXT;
        OP(GeI) sp[-2] = sp[-2] >= sp[-1]; --sp; NEXT;
        // Booleans are 0 or 1, so flipping the low bit negates them.
        OP(NotB) sp[-1] ^= 1; NEXT;
        OP(AddR) sp[-2] = B(R(sp[-2]) + R(sp[-1])); --sp; NEXT;
        OP(SubR) sp[-2] = B(R(sp[-2]) - R(sp[-1])); --sp; NEXT;
        OP(MulR) sp[-2] = B(R(sp[-2]) * R(sp[-1])); --sp; NEXT;
        OP(DivR)
          if (R(sp[-1]) == 0.0) Fault("Division by zero");
          sp[-2] = B(R(sp[-2]) / R(sp[-1]));
          --sp;
          NEXT;
        OP(NegR) sp[-1] = B(-R(sp[-1])); NEXT;
        OP(EqR) sp[-2] = R(sp[-2]) == R(sp[-1]); --sp; NEXT;
        OP(NeR) sp[-2] = R(sp[-2]) != R(sp[-1]); --sp; NEXT;
        OP(LtR) sp[-2] = R(sp[-2]) < R(sp[-1]); --sp; NEXT;
        OP(LeR) sp[-2] = R(sp[-2]) <= R(sp[-1]); --sp; NEXT;
        OP(GtR) sp[-2] = R(sp[-2]) > R(sp[-1]); --sp; NEXT;
        OP(GeR) sp[-2] = R(sp[-2]) >= R(sp[-1]); --sp; NEXT;
        OP(IToR) sp[-1] = B(static_cast<double>(sp[-1])); NEXT;
        // Jump targets are instruction indices within the current procedure's code.
        OP(Jmp) pc = static_cast<std::size_t>(ip->A); NEXT;
        OP(Jz)
          if (*--sp == 0) pc = static_cast<std::size_t>(ip->A);
          NEXT;
        OP(Jnz)
          if (*--sp != 0) pc = static_cast<std::size_t>(ip->A);
          NEXT;
        // Compare-and-branch pops both operands whether or not it jumps.
        OP(JEqI) pc = sp[-2] == sp[-1] ? static_cast<std::size_t>(ip->A) : pc; sp -= 2; NEXT;
        OP(JNeI) pc = sp[-2] != sp[-1] ? static_cast<std::size_t>(ip->A) : pc; sp -= 2; NEXT;
        OP(JLtI) pc = sp[-2] < sp[-1] ? static_cast<std::size_t>(ip->A) : pc; sp -= 2; NEXT;
        OP(JLeI) pc = sp[-2] <= sp[-1] ? static_cast<std::size_t>(ip->A) : pc; sp -= 2; NEXT;
        OP(JGtI) pc = sp[-2] > sp[-1] ? static_cast<std::size_t>(ip->A) : pc; sp -= 2; NEXT;
        OP(JGeI) pc = sp[-2] >= sp[-1] ? static_cast<std::size_t>(ip->A) : pc; sp -= 2; NEXT;
        // These leave the value on the stack only when they jump: the target finds the deciding
        // value still there, while the fall-through path continues with it popped.
        OP(JzKeep)
          if (sp[-1] == 0)
            pc = static_cast<std::size_t>(ip->A);
          else
            --sp;
          NEXT;
        OP(JnzKeep)
          if (sp[-1] != 0)
            pc = static_cast<std::size_t>(ip->A);
          else
            --sp;
          NEXT;
        // Loop tail: while the counter (slot A) is below the limit (slot C), it is incremented and
        // control jumps back to B. The counter is never stepped past the limit, so a loop up to
        // the largest integer does not overflow.
        OP(ForUpL)
          if (mem[fp + ip->A] < mem[fp + ip->C]) {
            ++mem[fp + ip->A];
            pc = static_cast<std::size_t>(ip->B);
          }
          NEXT;
        OP(ForDownL)
          if (mem[fp + ip->A] > mem[fp + ip->C]) {
            --mem[fp + ip->A];
            pc = static_cast<std::size_t>(ip->B);
          }
          NEXT;
        OP(ForUpG)
          if (mem[ip->A] < mem[ip->C]) {
            ++mem[ip->A];
            pc = static_cast<std::size_t>(ip->B);
          }
          NEXT;
        OP(ForDownG)
          if (mem[ip->A] > mem[ip->C]) {
            --mem[ip->A];
            pc = static_cast<std::size_t>(ip->B);
          }
          NEXT;
        // Adds the constant B with wraparound.
        OP(IncL) mem[fp + ip->A] = Wrap(static_cast<std::uint64_t>(mem[fp + ip->A]) + static_cast<std::uint64_t>(ip->B)); NEXT;
        OP(IncG) mem[ip->A] = Wrap(static_cast<std::uint64_t>(mem[ip->A]) + static_cast<std::uint64_t>(ip->B)); NEXT;
        // Copies A slots from the source address on top to the destination address below it;
        // memmove tolerates overlapping ranges.
        OP(CopyS) {
          const std::int64_t src = sp[-1];
          const std::int64_t dst = sp[-2];
          sp -= 2;
          std::memmove(mem + dst, mem + src, static_cast<std::size_t>(ip->A) * sizeof(std::int64_t));
          steps -= Cost(static_cast<std::size_t>(ip->A));
          NEXT;
        }
        OP(CopyT) {
          const std::int64_t src = sp[-1];
          const std::int64_t dst = sp[-2];
          sp -= 2;
          // Copying a record onto itself is skipped. Otherwise each string is copied and charged
          // for its length plus 16, which is at least one step.
          if (src != dst)
            for (std::int32_t k = 0; k < ip->A; ++k) {
              smem[dst + k] = smem[src + k];
              steps -= Cost(smem[dst + k].size() + 16);
            }
          NEXT;
        }
        OP(Call) {
          const TScriptProcedure* callee = &Program.Procedures[static_cast<std::size_t>(ip->A)];
          // Calls.size() counts active nested calls, so a MaxRecursionDepth of 0 forbids any call.
          if (static_cast<int>(Calls.size()) >= maxDepth)
            Fault("Recursion depth limit of " + ScriptIntToStr(maxDepth) + " nested calls exceeded");
          // The callee's frame starts right after the caller's own frame, so frames form a stack
          // inside Mem and SMem.
          const std::int64_t newFp = fp + proc->FrameSlots;
          const std::int64_t newSfp = sfp + proc->FrameStrs;
          // Room for the callee's frame and its stack use (at most one push per instruction).
          const std::size_t spAt = static_cast<std::size_t>(sp - Stack.data());
          const std::size_t sspAt = static_cast<std::size_t>(ssp - SStack.data());
          const std::size_t need = callee->Code.size() + 16;
          if (spAt + need > Stack.size() || sspAt + need > SStack.size()) {
            const auto stackBytes = static_cast<std::int64_t>((spAt + need) * (sizeof(std::int64_t) + sizeof(std::string)));
            // Growth is refused once the stacks alone would exceed MemoryLimit, counting one slot
            // and one string per entry.
            if (stackBytes > Limits.MemoryLimit) Fault("Out of memory");
            Stack.resize(std::max(Stack.size() * 2, spAt + need));
            SStack.resize(std::max(SStack.size() * 2, sspAt + need));
            sp = Stack.data() + spAt;
            ssp = SStack.data() + sspAt;
          }
          EnsureMemory(newFp + callee->FrameSlots, newSfp + callee->FrameStrs);
          // EnsureMemory may have reallocated, so the raw pointers are refreshed before the frame
          // is written.
          mem = Mem.data();
          smem = SMem.data();
          // Arguments were pushed first to last, so they are popped last to first. A reference
          // fills two slots, top value into the second. A composite brings its string-part address
          // above its slot-part address, and only parts with a nonzero size are popped.
          for (std::size_t k = callee->Params.size(); k-- > 0;) {
            const TScriptParamInfo& p = callee->Params[k];
            switch (p.Kind) {
              case TScriptParamKind::Value: mem[newFp + p.SlotOffset] = *--sp; break;
              case TScriptParamKind::StringValue: smem[newSfp + p.StrOffset].swap(*--ssp); break;
              case TScriptParamKind::Reference:
                mem[newFp + p.SlotOffset + 1] = *--sp;
                mem[newFp + p.SlotOffset] = *--sp;
                break;
              case TScriptParamKind::Composite:
                if (p.StrSize > 0) {
                  const std::int64_t src = *--sp;
                  for (std::int64_t s = 0; s < p.StrSize; ++s) smem[newSfp + p.StrOffset + s] = smem[src + s];
                  Charge(static_cast<std::size_t>(p.StrSize) * 16);
                }
                if (p.SlotSize > 0) {
                  const std::int64_t src = *--sp;
                  std::memcpy(mem + newFp + p.SlotOffset, mem + src, static_cast<std::size_t>(p.SlotSize) * sizeof(std::int64_t));
                  Charge(static_cast<std::size_t>(p.SlotSize));
                }
                break;
            }
          }
          // A slot result starts at 0 in the frame's first slot, where Ret reads it back.
          if (callee->Result == TScriptResultKind::Slot) mem[newFp] = 0;
          // Locals after the parameters are zeroed. String locals need no reset here because Ret
          // clears every string of a frame when it leaves.
          if (callee->FrameSlots > callee->ParamSlots) {
            std::fill(mem + newFp + callee->ParamSlots, mem + newFp + callee->FrameSlots, 0);
            Charge(static_cast<std::size_t>(callee->FrameSlots - callee->ParamSlots));
          }
          // Charges the argument copying and zeroing before the callee's first instruction runs.
          steps -= Pending;
          Pending = 0;
          // pc already points past the Call, so the caller resumes at its next instruction.
          Calls.push_back(TCallRecord{proc, pc, fp, sfp});
          proc = callee;
          code = callee->Code.data();
          pc = 0;
          fp = newFp;
          sfp = newSfp;
          NEXT;
        }
        OP(Ret) {
          // The result is taken before the frame's strings are cleared. A string result is swapped
          // out of the frame's first string.
          if (proc->Result == TScriptResultKind::Slot)
            *sp++ = mem[fp];
          else if (proc->Result == TScriptResultKind::String)
            (ssp++)->swap(smem[sfp]);
          for (std::int64_t s = 0; s < proc->FrameStrs; ++s) smem[sfp + s].clear();
          // An empty call stack means the main procedure returned, which ends the run normally.
          if (Calls.empty()) {
            Remaining = steps;
            return;
          }
          const TCallRecord& back = Calls.back();
          proc = back.Proc;
          pc = back.ReturnPc;
          fp = back.Fp;
          sfp = back.Sfp;
          code = proc->Code.data();
          Calls.pop_back();
          NEXT;
        }
        OP(Builtin)
          Builtin(static_cast<TScriptBuiltinOp>(ip->A), sp, ssp);
          steps -= Pending;
          Pending = 0;
          NEXT;
        OP(Write)
          Write(static_cast<TScriptWriteKind>(ip->A), ip->C, sp, ssp);
          steps -= Pending;
          Pending = 0;
          NEXT;
        // Delivers the line even when it is empty, so a bare WriteLn prints a blank line.
        OP(WriteLn)
          Output(Line);
          Line.clear();
          NEXT;
      DISPATCH_END
#if !defined(__GNUC__)
      }
#endif
    // Reached when steps drops below zero. The fault text reports the configured budget, not the
    // steps actually run.
    outOfSteps:
      steps = 0;
      Fault("Step budget of " + ScriptIntToStr(Limits.StepBudget) + " exhausted");
    } catch (...) {
      // Saved so that stepsUsed is right after a fault as well. On the step-budget fault it is 0,
      // so the whole budget counts as used.
      Remaining = steps;
      procOut = proc;
      pcOut = pc;
      throw;
    }
  }
#undef OP
#undef NEXT
#undef DISPATCH_START
#undef DISPATCH_END
};

}  // namespace

bool RunScriptProgram(const TScriptProgram& program, const TScriptLimits& limits,
                      const std::function<void(const std::string&)>& output, TScriptRuntimeError& error,
                      std::int64_t& stepsUsed) {
  error = TScriptRuntimeError{};
  // An empty program succeeds with nothing written, and stepsUsed is not touched.
  if (program.Procedures.empty()) return true;
  TMachine machine(program, limits, output);
  const bool ok = machine.Run(error);
  // Steps used are the budget minus what Execute left in Remaining.
  stepsUsed = limits.StepBudget - machine.Remaining;
  return ok;
}

}  // namespace brixa
