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

[[noreturn]] void Fault(std::string text) { throw TFault{std::move(text)}; }

inline double R(std::int64_t bits) { return std::bit_cast<double>(bits); }
inline std::int64_t B(double value) { return std::bit_cast<std::int64_t>(value); }
inline std::int64_t Wrap(std::uint64_t value) { return static_cast<std::int64_t>(value); }

std::string Quoted(const std::string& s) {
  return "'" + (s.size() > 40 ? s.substr(0, 40) + "..." : s) + "'";
}

[[noreturn]] void IndexFault(std::int64_t index, const TScriptArrayInfo& info) {
  Fault("Index " + ScriptIntToStr(index) + " out of range " + ScriptIntToStr(info.Low) + ".." +
        ScriptIntToStr(Wrap(static_cast<std::uint64_t>(info.Low) + static_cast<std::uint64_t>(info.Count) - 1)));
}

[[noreturn]] void StringIndexFault(std::int64_t index, std::size_t length) {
  Fault("String index " + ScriptIntToStr(index) + " out of range 1.." + ScriptIntToStr(static_cast<std::int64_t>(length)));
}

std::int64_t ToInteger(double value) {
  if (!(value >= -9.2233720368547748e18 && value < 9.2233720368547758e18)) Fault("Invalid floating point operation");
  return static_cast<std::int64_t>(value);
}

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

  bool Run(TScriptRuntimeError& error) {
    const TScriptProcedure* proc = &Program.Procedures[0];
    std::size_t pc = 0;
    try {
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
      FlushLine();
      const std::size_t at = pc > 0 ? pc - 1 : 0;
      error.Text = fault.Text;
      error.ProcedureNumber = static_cast<int>(proc - Program.Procedures.data());
      error.BytecodePosition = static_cast<int>(at);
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
  std::uint64_t RandomState = 0x9E3779B97F4A7C15ull;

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

  std::int64_t Pending = 0;

  void Charge(std::size_t length) { Pending += static_cast<std::int64_t>(length / 16); }

  void FlushLine() {
    if (Line.empty()) return;
    Output(Line);
    Line.clear();
  }

  std::uint64_t NextRandom() {
    RandomState ^= RandomState >> 12;
    RandomState ^= RandomState << 25;
    RandomState ^= RandomState >> 27;
    return RandomState * 0x2545F4914F6CDD1Dull;
  }

  static void CheckLength(std::size_t length) {
    if (length > ScriptMaxStringLength) Fault("String too long");
  }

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
      case TScriptWriteKind::String: text.swap(*--ssp); break;
    }
    if (static_cast<std::int64_t>(text.size()) < width) Line.append(static_cast<std::size_t>(width) - text.size(), ' ');
    Line += text;
    Charge(text.size());
    if (Line.size() > ScriptMaxStringLength) FlushLine();
  }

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
        ssp -= 2;
        *sp++ = ScriptPos(ssp[0], ssp[1]);
        Charge(ssp[1].size());
        return;
      }
      case TScriptBuiltinOp::UpperCase: ssp[-1] = ScriptUpperCase(std::move(ssp[-1])); Charge(ssp[-1].size()); return;
      case TScriptBuiltinOp::LowerCase: ssp[-1] = ScriptLowerCase(std::move(ssp[-1])); Charge(ssp[-1].size()); return;
      case TScriptBuiltinOp::Trim: ssp[-1] = ScriptTrim(ssp[-1]); return;
      case TScriptBuiltinOp::AbsI: sp[-1] = sp[-1] < 0 ? Wrap(0 - static_cast<std::uint64_t>(sp[-1])) : sp[-1]; return;
      case TScriptBuiltinOp::AbsR: sp[-1] = B(std::fabs(R(sp[-1]))); return;
      case TScriptBuiltinOp::SqrI: sp[-1] = Wrap(static_cast<std::uint64_t>(sp[-1]) * static_cast<std::uint64_t>(sp[-1])); return;
      case TScriptBuiltinOp::SqrR: sp[-1] = B(R(sp[-1]) * R(sp[-1])); return;
      case TScriptBuiltinOp::Sqrt:
        if (R(sp[-1]) < 0) Fault("Invalid floating point operation");
        sp[-1] = B(std::sqrt(R(sp[-1])));
        return;
      case TScriptBuiltinOp::Sin: sp[-1] = B(std::sin(R(sp[-1]))); return;
      case TScriptBuiltinOp::Cos: sp[-1] = B(std::cos(R(sp[-1]))); return;
      case TScriptBuiltinOp::ArcTan: sp[-1] = B(std::atan(R(sp[-1]))); return;
      case TScriptBuiltinOp::Exp: sp[-1] = B(std::exp(R(sp[-1]))); return;
      case TScriptBuiltinOp::Ln:
        if (!(R(sp[-1]) > 0)) Fault("Invalid floating point operation");
        sp[-1] = B(std::log(R(sp[-1])));
        return;
      case TScriptBuiltinOp::Round: {
        // Halves go to the even neighbour, as Pascal's Round does.
        const double v = R(sp[-1]);
        const double whole = std::floor(v);
        const double rest = v - whole;
        double rounded = rest > 0.5 ? whole + 1 : rest < 0.5 ? whole : (std::fmod(whole, 2.0) == 0 ? whole : whole + 1);
        sp[-1] = ToInteger(rounded);
        return;
      }
      case TScriptBuiltinOp::Trunc: sp[-1] = ToInteger(std::trunc(R(sp[-1]))); return;
      case TScriptBuiltinOp::Frac: {
        const double v = R(sp[-1]);
        sp[-1] = B(std::isinf(v) ? 0.0 : v - std::trunc(v));
        return;
      }
      case TScriptBuiltinOp::Int: sp[-1] = B(std::trunc(R(sp[-1]))); return;
      case TScriptBuiltinOp::Random: *sp++ = B(static_cast<double>(NextRandom() >> 11) * 0x1.0p-53); return;
      case TScriptBuiltinOp::RandomN: {
        const std::int64_t n = sp[-1];
        sp[-1] = n <= 0 ? 0 : static_cast<std::int64_t>(NextRandom() % static_cast<std::uint64_t>(n));
        return;
      }
      case TScriptBuiltinOp::Randomize:
        RandomState = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) | 1u;
        return;
      case TScriptBuiltinOp::Chr:
        if (sp[-1] < 0 || sp[-1] > 255) Fault("Character code " + ScriptIntToStr(sp[-1]) + " out of range 0..255");
        return;
      case TScriptBuiltinOp::Odd: sp[-1] = (sp[-1] & 1) != 0; return;
    }
  }

  // The interpreter loop. `proc` and `pc` stay current so that a fault can say where it happened.
  void Execute(const TScriptProcedure*& proc, std::size_t& pc) {
    const TScriptArrayInfo* arrays = Program.Arrays.data();
    const TScriptInstr* code = proc->Code.data();
    std::int64_t* mem = Mem.data();
    std::string* smem = SMem.data();
    std::int64_t* sp = Stack.data();
    std::string* ssp = SStack.data();
    std::int64_t fp = 0;
    std::int64_t sfp = 0;
    std::int64_t steps = Limits.StepBudget;
    const int maxDepth = Limits.MaxRecursionDepth;

    Remaining = Limits.StepBudget;
    try {
    for (;;) {
      const TScriptInstr& in = code[pc++];
      if (--steps < 0 || Pending != 0) {
        steps -= Pending;
        Pending = 0;
        if (steps < 0) {
          steps = 0;
          Fault("Step budget of " + ScriptIntToStr(Limits.StepBudget) + " exhausted");
        }
      }
      switch (in.Op) {
        case TScriptOp::Nop: break;
        case TScriptOp::Push: *sp++ = in.B; break;
        case TScriptOp::Pop: --sp; break;
        case TScriptOp::Dup: *sp = sp[-1]; ++sp; break;
        case TScriptOp::LdG: *sp++ = mem[in.A]; break;
        case TScriptOp::StG: mem[in.A] = *--sp; break;
        case TScriptOp::LdL: *sp++ = mem[fp + in.A]; break;
        case TScriptOp::StL: mem[fp + in.A] = *--sp; break;
        case TScriptOp::LeaL: *sp++ = fp + in.A; break;
        case TScriptOp::LdI: sp[-1] = mem[sp[-1]]; break;
        case TScriptOp::StI: mem[sp[-2]] = sp[-1]; sp -= 2; break;
        case TScriptOp::AddC: sp[-1] += in.B; break;
        case TScriptOp::Index:
        case TScriptOp::IndexS: {
          const TScriptArrayInfo& info = arrays[in.A];
          const std::int64_t i = *--sp;
          const std::uint64_t off = static_cast<std::uint64_t>(i) - static_cast<std::uint64_t>(info.Low);
          if (off >= static_cast<std::uint64_t>(info.Count)) IndexFault(i, info);
          sp[-1] += static_cast<std::int64_t>(off) * (in.Op == TScriptOp::Index ? info.SlotSize : info.StrSize);
          break;
        }
        case TScriptOp::LdGX: {
          const TScriptArrayInfo& info = arrays[in.A];
          const std::int64_t i = sp[-1];
          const std::uint64_t off = static_cast<std::uint64_t>(i) - static_cast<std::uint64_t>(info.Low);
          if (off >= static_cast<std::uint64_t>(info.Count)) IndexFault(i, info);
          sp[-1] = mem[in.B + static_cast<std::int64_t>(off)];
          break;
        }
        case TScriptOp::StGX: {
          const TScriptArrayInfo& info = arrays[in.A];
          const std::int64_t i = sp[-2];
          const std::uint64_t off = static_cast<std::uint64_t>(i) - static_cast<std::uint64_t>(info.Low);
          if (off >= static_cast<std::uint64_t>(info.Count)) IndexFault(i, info);
          mem[in.B + static_cast<std::int64_t>(off)] = sp[-1];
          sp -= 2;
          break;
        }
        case TScriptOp::SLdG: *ssp = smem[in.A]; Charge(ssp->size()); ++ssp; break;
        case TScriptOp::SStG: smem[in.A].swap(*--ssp); break;
        case TScriptOp::SLdL: *ssp = smem[sfp + in.A]; Charge(ssp->size()); ++ssp; break;
        case TScriptOp::SStL: smem[sfp + in.A].swap(*--ssp); break;
        case TScriptOp::SLeaL: *sp++ = sfp + in.A; break;
        case TScriptOp::SLdI: *ssp = smem[*--sp]; Charge(ssp->size()); ++ssp; break;
        case TScriptOp::SStI: smem[*--sp].swap(*--ssp); break;
        case TScriptOp::SPush: *ssp++ = Program.Strings[static_cast<std::size_t>(in.A)]; break;
        case TScriptOp::SPop: --ssp; break;
        case TScriptOp::SConcat: {
          --ssp;
          CheckLength(ssp[-1].size() + ssp->size());
          ssp[-1] += *ssp;
          Charge(ssp[-1].size());
          break;
        }
        case TScriptOp::SEq: ssp -= 2; *sp++ = ssp[0] == ssp[1]; break;
        case TScriptOp::SNe: ssp -= 2; *sp++ = ssp[0] != ssp[1]; break;
        case TScriptOp::SLt: ssp -= 2; *sp++ = ssp[0] < ssp[1]; break;
        case TScriptOp::SLe: ssp -= 2; *sp++ = ssp[0] <= ssp[1]; break;
        case TScriptOp::SGt: ssp -= 2; *sp++ = ssp[0] > ssp[1]; break;
        case TScriptOp::SGe: ssp -= 2; *sp++ = ssp[0] >= ssp[1]; break;
        case TScriptOp::SCharAt: {
          const std::int64_t i = *--sp;
          const std::string& s = *--ssp;
          if (i < 1 || i > static_cast<std::int64_t>(s.size())) StringIndexFault(i, s.size());
          *sp++ = static_cast<unsigned char>(s[static_cast<std::size_t>(i - 1)]);
          break;
        }
        case TScriptOp::SCharAtI: {
          const std::int64_t i = sp[-1];
          const std::string& s = smem[sp[-2]];
          if (i < 1 || i > static_cast<std::int64_t>(s.size())) StringIndexFault(i, s.size());
          sp[-2] = static_cast<unsigned char>(s[static_cast<std::size_t>(i - 1)]);
          --sp;
          break;
        }
        case TScriptOp::SSetChar: {
          const std::int64_t c = sp[-1];
          const std::int64_t i = sp[-2];
          std::string& s = smem[sp[-3]];
          if (i < 1 || i > static_cast<std::int64_t>(s.size())) StringIndexFault(i, s.size());
          s[static_cast<std::size_t>(i - 1)] = static_cast<char>(c);
          sp -= 3;
          break;
        }
        case TScriptOp::CharToStr: ssp->assign(1, static_cast<char>(*--sp)); ++ssp; break;
        case TScriptOp::AddI: sp[-2] = Wrap(static_cast<std::uint64_t>(sp[-2]) + static_cast<std::uint64_t>(sp[-1])); --sp; break;
        case TScriptOp::SubI: sp[-2] = Wrap(static_cast<std::uint64_t>(sp[-2]) - static_cast<std::uint64_t>(sp[-1])); --sp; break;
        case TScriptOp::MulI: sp[-2] = Wrap(static_cast<std::uint64_t>(sp[-2]) * static_cast<std::uint64_t>(sp[-1])); --sp; break;
        case TScriptOp::DivI:
        case TScriptOp::ModI:
          if (sp[-1] == 0) Fault("Division by zero");
          sp[-2] = ScriptIntDivMod(sp[-2], sp[-1], in.Op == TScriptOp::ModI);
          --sp;
          break;
        case TScriptOp::NegI: sp[-1] = Wrap(0 - static_cast<std::uint64_t>(sp[-1])); break;
        case TScriptOp::AndI: sp[-2] &= sp[-1]; --sp; break;
        case TScriptOp::OrI: sp[-2] |= sp[-1]; --sp; break;
        case TScriptOp::XorI: sp[-2] ^= sp[-1]; --sp; break;
        case TScriptOp::NotI: sp[-1] = ~sp[-1]; break;
        case TScriptOp::ShlI: sp[-2] = Wrap(static_cast<std::uint64_t>(sp[-2]) << (sp[-1] & 63)); --sp; break;
        case TScriptOp::ShrI: sp[-2] = Wrap(static_cast<std::uint64_t>(sp[-2]) >> (sp[-1] & 63)); --sp; break;
        case TScriptOp::EqI: sp[-2] = sp[-2] == sp[-1]; --sp; break;
        case TScriptOp::NeI: sp[-2] = sp[-2] != sp[-1]; --sp; break;
        case TScriptOp::LtI: sp[-2] = sp[-2] < sp[-1]; --sp; break;
        case TScriptOp::LeI: sp[-2] = sp[-2] <= sp[-1]; --sp; break;
        case TScriptOp::GtI: sp[-2] = sp[-2] > sp[-1]; --sp; break;
        case TScriptOp::GeI: sp[-2] = sp[-2] >= sp[-1]; --sp; break;
        case TScriptOp::NotB: sp[-1] ^= 1; break;
        case TScriptOp::AddR: sp[-2] = B(R(sp[-2]) + R(sp[-1])); --sp; break;
        case TScriptOp::SubR: sp[-2] = B(R(sp[-2]) - R(sp[-1])); --sp; break;
        case TScriptOp::MulR: sp[-2] = B(R(sp[-2]) * R(sp[-1])); --sp; break;
        case TScriptOp::DivR:
          if (R(sp[-1]) == 0.0) Fault("Division by zero");
          sp[-2] = B(R(sp[-2]) / R(sp[-1]));
          --sp;
          break;
        case TScriptOp::NegR: sp[-1] = B(-R(sp[-1])); break;
        case TScriptOp::EqR: sp[-2] = R(sp[-2]) == R(sp[-1]); --sp; break;
        case TScriptOp::NeR: sp[-2] = R(sp[-2]) != R(sp[-1]); --sp; break;
        case TScriptOp::LtR: sp[-2] = R(sp[-2]) < R(sp[-1]); --sp; break;
        case TScriptOp::LeR: sp[-2] = R(sp[-2]) <= R(sp[-1]); --sp; break;
        case TScriptOp::GtR: sp[-2] = R(sp[-2]) > R(sp[-1]); --sp; break;
        case TScriptOp::GeR: sp[-2] = R(sp[-2]) >= R(sp[-1]); --sp; break;
        case TScriptOp::IToR: sp[-1] = B(static_cast<double>(sp[-1])); break;
        case TScriptOp::Jmp: pc = static_cast<std::size_t>(in.A); break;
        case TScriptOp::Jz:
          if (*--sp == 0) pc = static_cast<std::size_t>(in.A);
          break;
        case TScriptOp::Jnz:
          if (*--sp != 0) pc = static_cast<std::size_t>(in.A);
          break;
        case TScriptOp::JzKeep:
          if (sp[-1] == 0)
            pc = static_cast<std::size_t>(in.A);
          else
            --sp;
          break;
        case TScriptOp::JnzKeep:
          if (sp[-1] != 0)
            pc = static_cast<std::size_t>(in.A);
          else
            --sp;
          break;
        case TScriptOp::ForUpL:
          if (mem[fp + in.A] < mem[fp + in.C]) {
            ++mem[fp + in.A];
            pc = static_cast<std::size_t>(in.B);
          }
          break;
        case TScriptOp::ForDownL:
          if (mem[fp + in.A] > mem[fp + in.C]) {
            --mem[fp + in.A];
            pc = static_cast<std::size_t>(in.B);
          }
          break;
        case TScriptOp::ForUpG:
          if (mem[in.A] < mem[in.C]) {
            ++mem[in.A];
            pc = static_cast<std::size_t>(in.B);
          }
          break;
        case TScriptOp::ForDownG:
          if (mem[in.A] > mem[in.C]) {
            --mem[in.A];
            pc = static_cast<std::size_t>(in.B);
          }
          break;
        case TScriptOp::IncL: mem[fp + in.A] = Wrap(static_cast<std::uint64_t>(mem[fp + in.A]) + static_cast<std::uint64_t>(in.B)); break;
        case TScriptOp::IncG: mem[in.A] = Wrap(static_cast<std::uint64_t>(mem[in.A]) + static_cast<std::uint64_t>(in.B)); break;
        case TScriptOp::CopyS: {
          const std::int64_t src = sp[-1];
          const std::int64_t dst = sp[-2];
          sp -= 2;
          std::memmove(mem + dst, mem + src, static_cast<std::size_t>(in.A) * sizeof(std::int64_t));
          Charge(static_cast<std::size_t>(in.A));
          break;
        }
        case TScriptOp::CopyT: {
          const std::int64_t src = sp[-1];
          const std::int64_t dst = sp[-2];
          sp -= 2;
          if (src != dst)
            for (std::int32_t k = 0; k < in.A; ++k) {
              smem[dst + k] = smem[src + k];
              Charge(smem[dst + k].size() + 16);
            }
          break;
        }
        case TScriptOp::Call: {
          const TScriptProcedure* callee = &Program.Procedures[static_cast<std::size_t>(in.A)];
          if (static_cast<int>(Calls.size()) >= maxDepth)
            Fault("Recursion depth limit of " + ScriptIntToStr(maxDepth) + " nested calls exceeded");
          const std::int64_t newFp = fp + proc->FrameSlots;
          const std::int64_t newSfp = sfp + proc->FrameStrs;
          // Room for the callee's frame and its stack use (at most one push per instruction).
          const std::size_t spAt = static_cast<std::size_t>(sp - Stack.data());
          const std::size_t sspAt = static_cast<std::size_t>(ssp - SStack.data());
          const std::size_t need = callee->Code.size() + 16;
          if (spAt + need > Stack.size() || sspAt + need > SStack.size()) {
            const auto stackBytes = static_cast<std::int64_t>((spAt + need) * (sizeof(std::int64_t) + sizeof(std::string)));
            if (stackBytes > Limits.MemoryLimit) Fault("Out of memory");
            Stack.resize(std::max(Stack.size() * 2, spAt + need));
            SStack.resize(std::max(SStack.size() * 2, sspAt + need));
            sp = Stack.data() + spAt;
            ssp = SStack.data() + sspAt;
          }
          EnsureMemory(newFp + callee->FrameSlots, newSfp + callee->FrameStrs);
          mem = Mem.data();
          smem = SMem.data();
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
          if (callee->Result == TScriptResultKind::Slot) mem[newFp] = 0;
          if (callee->FrameSlots > callee->ParamSlots) {
            std::fill(mem + newFp + callee->ParamSlots, mem + newFp + callee->FrameSlots, 0);
            Charge(static_cast<std::size_t>(callee->FrameSlots - callee->ParamSlots));
          }
          Calls.push_back(TCallRecord{proc, pc, fp, sfp});
          proc = callee;
          code = callee->Code.data();
          pc = 0;
          fp = newFp;
          sfp = newSfp;
          break;
        }
        case TScriptOp::Ret: {
          if (proc->Result == TScriptResultKind::Slot)
            *sp++ = mem[fp];
          else if (proc->Result == TScriptResultKind::String)
            (ssp++)->swap(smem[sfp]);
          for (std::int64_t s = 0; s < proc->FrameStrs; ++s) smem[sfp + s].clear();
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
          break;
        }
        case TScriptOp::Builtin:
          Builtin(static_cast<TScriptBuiltinOp>(in.A), sp, ssp);
          break;
        case TScriptOp::Write:
          Write(static_cast<TScriptWriteKind>(in.A), in.C, sp, ssp);
          break;
        case TScriptOp::WriteLn:
          Output(Line);
          Line.clear();
          break;
      }
    }
    } catch (...) {
      Remaining = steps;
      throw;
    }
  }
};

}  // namespace

bool RunScriptProgram(const TScriptProgram& program, const TScriptLimits& limits,
                      const std::function<void(const std::string&)>& output, TScriptRuntimeError& error,
                      std::int64_t& stepsUsed) {
  error = TScriptRuntimeError{};
  if (program.Procedures.empty()) return true;
  TMachine machine(program, limits, output);
  const bool ok = machine.Run(error);
  stepsUsed = limits.StepBudget - machine.Remaining;
  return ok;
}

}  // namespace brixa
