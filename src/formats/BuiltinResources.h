#pragma once
// The program's own data resources: the texts of the built-in prefabs
// (gizmo, bone, joint and the light markers), compiled into the program from
// data/prefabs/*.bpf so that no file is needed at run time.

#include <optional>
#include <string_view>
#include <vector>

namespace brixa {

// The text of the named resource (the file name without extension, compared
// without regard to case), or nothing for an unknown name.
std::optional<std::string_view> BuiltinResource(std::string_view name);
// The names of every resource, in name order.
std::vector<std::string_view> BuiltinResourceNames();

}  // namespace brixa
