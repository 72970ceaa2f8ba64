#pragma once
// Named, typed parameter lists: the inputs of every tool run.
//
// A parameter is a name (kept upper-cased, looked up case-insensitively) and a
// value object. Plain values travel in the small holder classes below (added by
// AddInteger, AddDouble, ...); any other object (a vertex, a material, a list)
// may be passed by reference with AddObject / AddObjectRef. Values remember
// their static type: Get<T> answers the value only when it was added as a T.
//
// Ownership: a parameter marked OwnsValue frees its value when the list is
// cleared or destroyed; a list created with ownsValues frees every value.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "geometry/Types.h"

namespace brixa {

// --- Value holders ---------------------------------------------------------------

struct TIntegerObject {
  std::int32_t Value = 0;
};
struct TDoubleObject {
  double Value = 0;
};
struct TSingleObject {
  float Value = 0;
};
struct TBooleanObject {
  bool Value = false;
};
struct TStringObject {
  std::string Value;
};
struct TRayObject {
  TRay Value;
};
// The drawing context and rendering context that text and picture objects need;
// opaque here, only the platform layer interprets them.
struct TDCRCObject {
  void* DC = nullptr;
  void* RC = nullptr;
};
struct TUVCoordinateObject {
  TPoint2f Value;
};

// --- Declared parameters -----------------------------------------------------------

// The kind of value a tool expects under a parameter name. The first eight
// kinds travel in the holder of the same name; the others are objects passed by
// reference.
enum class TParamKind : std::uint8_t {
  Integer,
  Double,
  Single,
  Boolean,
  String,
  Ray,
  DCRC,
  UVCoordinate,
  Vertex,    // a TVertice
  Material,  // a TMaterial
  Object,    // any other object
};

// "integer", "double", "single", "boolean", "string", "ray", "dcrc", "uv",
// "vertex", "material", "object".
std::string_view ParamKindName(TParamKind kind);

// One entry of a tool's parameter table: what brixa-cli accepts and the
// documentation lists. The table order is the position order for tools that
// read entries by position. Required: the tool needs the entry in its list.
// Default: the text form of the value a caller that builds the list from the
// table (brixa-cli) puts there when none is given; a required parameter
// without a default must be given. Entries only internal callers can pass
// (objects, lists) have no default, so they stay out of such lists.
struct TParamDeclaration {
  std::string_view Name;
  TParamKind Kind;
  bool Required;
  std::string_view Default;
  std::string_view Description;
};

// --- Parameters ---------------------------------------------------------------------

class TParamObject {
 public:
  using TDeleter = void (*)(void*);

  TParamObject(std::string name, void* value, const std::type_info& type, TDeleter deleter, bool ownsValue);
  TParamObject(const TParamObject&) = delete;
  TParamObject& operator=(const TParamObject&) = delete;

  // Upper-cased.
  std::string ParamName;
  bool OwnsValue;

  void* Value() const { return FValue; }
  const std::type_info& Type() const { return *FType; }
  // The value when it was added as a T, else nullptr.
  template <class T>
  T* As() const {
    return *FType == typeid(T) ? static_cast<T*>(FValue) : nullptr;
  }
  // Frees the value (whatever OwnsValue says) and forgets it.
  void FreeValue();

 private:
  void* FValue;
  const std::type_info* FType;
  TDeleter FDeleter;
};

class TParamList {
 public:
  explicit TParamList(bool ownsValues = false) : OwnsValues(ownsValues) {}
  ~TParamList();
  TParamList(const TParamList&) = delete;
  TParamList& operator=(const TParamList&) = delete;

  // Every value is freed at Clear, not only those marked OwnsValue.
  bool OwnsValues;

  int Count() const { return static_cast<int>(FParams.size()); }
  // Case-insensitive; -1 when absent.
  int IndexOf(std::string_view name) const;
  bool Has(std::string_view name) const { return IndexOf(name) != -1; }
  // The parameter at index, nullptr out of range.
  const TParamObject* Param(int index) const;

  // The value of the named parameter when present and added as a T, else nullptr.
  template <class T>
  T* Get(std::string_view name) const {
    const TParamObject* p = Param(IndexOf(name));
    return p ? p->As<T>() : nullptr;
  }
  template <class T>
  T* ValueAt(int index) const {
    const TParamObject* p = Param(index);
    return p ? p->As<T>() : nullptr;
  }

  // Appends value under name (clearing the list first when clearFirst) and
  // returns its index. Raises "A parameter with the same name already exists."
  // when the name is present; the value is then not taken over.
  template <class T>
  int AddObject(T* value, std::string_view name, bool ownsValue, bool clearFirst = false) {
    return AddErased(value, typeid(T), &DeleteAs<T>, name, ownsValue, clearFirst);
  }
  // AddObject with ownsValue true; on the duplicate-name error the value is freed.
  template <class T>
  int AddObject(std::unique_ptr<T> value, std::string_view name, bool clearFirst = false) {
    int index = AddObject(value.get(), name, true, clearFirst);
    value.release();
    return index;
  }
  // AddObject with ownsValue = OwnsValues.
  template <class T>
  int AddObjectRef(T* value, std::string_view name, bool clearFirst = false) {
    return AddObject(value, name, OwnsValues, clearFirst);
  }

  int AddInteger(std::int32_t value, std::string_view name, bool clearFirst = false);
  int AddDouble(double value, std::string_view name, bool clearFirst = false);
  int AddSingle(float value, std::string_view name, bool clearFirst = false);
  int AddBoolean(bool value, std::string_view name, bool clearFirst = false);
  int AddString(std::string value, std::string_view name, bool clearFirst = false);
  int AddRay(const TRay& value, std::string_view name, bool clearFirst = false);
  int AddDCRC(void* dc, void* rc, std::string_view name, bool clearFirst = false);
  int AddUVCoordinate(TPoint2f value, std::string_view name, bool clearFirst = false);

  // The held value, or fallback when the parameter is absent or of another kind.
  std::int32_t GetInteger(std::string_view name, std::int32_t fallback = 0) const;
  double GetDouble(std::string_view name, double fallback = 0) const;
  float GetSingle(std::string_view name, float fallback = 0) const;
  bool GetBoolean(std::string_view name, bool fallback = false) const;
  std::string GetString(std::string_view name, const std::string& fallback = {}) const;

  // Frees every value marked OwnsValue (every value when OwnsValues), then
  // removes all parameters.
  void Clear();

 private:
  template <class T>
  static void DeleteAs(void* p) {
    delete static_cast<T*>(p);
  }
  int AddErased(void* value, const std::type_info& type, TParamObject::TDeleter deleter, std::string_view name,
                bool ownsValue, bool clearFirst);

  std::vector<std::unique_ptr<TParamObject>> FParams;
};

}  // namespace brixa
