/*
 * Implements named parameter lists. Names are upper-cased when added and compared
 * case-insensitively, and values are stored type-erased with a deleter. Typed getters return a
 * fallback when a name is missing or holds another type. The Add helpers wrap plain values in
 * holder objects and pass them through AddObject to AddErased, which refuses duplicate names.
 * Clear, which the destructor also calls, frees values according to each entry's OwnsValue and the
 * list's OwnsValues.
 */
#include "editing/ParamList.h"

#include <unordered_set>
#include <utility>

#include "geometry/Errors.h"

namespace brixa {

namespace {

// Only ASCII a to z change; every other byte, including non-ASCII, is kept as is, so no locale is
// involved.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCased(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = Upper(c);
  return result;
}

// Only the query is upper-cased, since stored names already are: "endVertex" matches "ENDVERTEX".
// Differing lengths fail at once.
bool SameName(std::string_view upperName, std::string_view name) {
  if (upperName.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (upperName[i] != Upper(name[i])) return false;
  return true;
}

}  // namespace

std::string_view ParamKindName(TParamKind kind) {
  switch (kind) {
    case TParamKind::Integer:
      return "integer";
    case TParamKind::Double:
      return "double";
    case TParamKind::Single:
      return "single";
    case TParamKind::Boolean:
      return "boolean";
    case TParamKind::String:
      return "string";
    case TParamKind::Ray:
      return "ray";
    case TParamKind::DCRC:
      return "dcrc";
    case TParamKind::UVCoordinate:
      return "uv";
    case TParamKind::Vertex:
      return "vertex";
    case TParamKind::Material:
      return "material";
    case TParamKind::Object:
      return "object";
  }
  // Reached only for a value outside the listed enumerators.
  return "object";
}

TParamObject::TParamObject(std::string name, void* value, const std::type_info& type, TDeleter deleter, bool ownsValue)
    : ParamName(std::move(name)), OwnsValue(ownsValue), FValue(value), FType(&type), FDeleter(deleter) {}

// The pointer is cleared even without a deleter, so a second call frees nothing twice.
void TParamObject::FreeValue() {
  if (FValue && FDeleter) FDeleter(FValue);
  FValue = nullptr;
}

TParamList::~TParamList() { Clear(); }

// Linear scan returning the first match.
int TParamList::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < FParams.size(); ++i)
    if (SameName(FParams[i]->ParamName, name)) return static_cast<int>(i);
  return -1;
}

const TParamObject* TParamList::Param(int index) const {
  // The -1 from IndexOf falls out of range here, which is how Get on a missing name yields
  // nullptr.
  return index >= 0 && index < Count() ? FParams[static_cast<std::size_t>(index)].get() : nullptr;
}

int TParamList::AddErased(void* value, const std::type_info& type, TParamObject::TDeleter deleter,
                          std::string_view name, bool ownsValue, bool clearFirst) {
  // With clearFirst the list is emptied before the duplicate check, so that check then always
  // passes.
  if (clearFirst) Clear();
  // When this throws nothing is stored and the value stays with the caller.
  if (Has(name)) throw EBrixaError("A parameter with the same name already exists.");
  // The new entry is last, so its index is Count() - 1 after the push.
  FParams.push_back(std::make_unique<TParamObject>(UpperCased(name), value, type, deleter, ownsValue));
  return Count() - 1;
}

int TParamList::AddInteger(std::int32_t value, std::string_view name, bool clearFirst) {
  // Each holder goes through the unique_ptr overload, so it is owned and freed at Clear even in a
  // list built without ownsValues.
  return AddObject(std::make_unique<TIntegerObject>(TIntegerObject{value}), name, clearFirst);
}
int TParamList::AddDouble(double value, std::string_view name, bool clearFirst) {
  return AddObject(std::make_unique<TDoubleObject>(TDoubleObject{value}), name, clearFirst);
}
int TParamList::AddSingle(float value, std::string_view name, bool clearFirst) {
  return AddObject(std::make_unique<TSingleObject>(TSingleObject{value}), name, clearFirst);
}
int TParamList::AddBoolean(bool value, std::string_view name, bool clearFirst) {
  return AddObject(std::make_unique<TBooleanObject>(TBooleanObject{value}), name, clearFirst);
}
int TParamList::AddString(std::string value, std::string_view name, bool clearFirst) {
  return AddObject(std::make_unique<TStringObject>(TStringObject{std::move(value)}), name, clearFirst);
}
int TParamList::AddRay(const TRay& value, std::string_view name, bool clearFirst) {
  return AddObject(std::make_unique<TRayObject>(TRayObject{value}), name, clearFirst);
}
int TParamList::AddDCRC(void* dc, void* rc, std::string_view name, bool clearFirst) {
  return AddObject(std::make_unique<TDCRCObject>(TDCRCObject{dc, rc}), name, clearFirst);
}
int TParamList::AddUVCoordinate(TPoint2f value, std::string_view name, bool clearFirst) {
  return AddObject(std::make_unique<TUVCoordinateObject>(TUVCoordinateObject{value}), name, clearFirst);
}

std::int32_t TParamList::GetInteger(std::string_view name, std::int32_t fallback) const {
  const auto* v = Get<TIntegerObject>(name);
  // No conversion is made: a value added with AddDouble and read with GetInteger gives the
  // fallback, the same as a missing name.
  return v ? v->Value : fallback;
}
double TParamList::GetDouble(std::string_view name, double fallback) const {
  const auto* v = Get<TDoubleObject>(name);
  return v ? v->Value : fallback;
}
float TParamList::GetSingle(std::string_view name, float fallback) const {
  const auto* v = Get<TSingleObject>(name);
  return v ? v->Value : fallback;
}
bool TParamList::GetBoolean(std::string_view name, bool fallback) const {
  const auto* v = Get<TBooleanObject>(name);
  return v ? v->Value : fallback;
}
std::string TParamList::GetString(std::string_view name, const std::string& fallback) const {
  const auto* v = Get<TStringObject>(name);
  return v ? v->Value : fallback;
}

void TParamList::Clear() {
  // The list is emptied first so that a value whose destructor looks at the
  // list finds it consistent; a value listed twice is freed once.
  std::vector<std::unique_ptr<TParamObject>> params;
  // Swapping empties FParams before any value is freed. The old entries themselves are destroyed
  // when params leaves scope, after their values.
  params.swap(FParams);
  std::unordered_set<void*> freed;
  for (auto& p : params)
    if ((p->OwnsValue || OwnsValues) && p->Value() && freed.insert(p->Value()).second) p->FreeValue();
}

}  // namespace brixa
