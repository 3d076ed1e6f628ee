// The name of a temporary file written beside a target and renamed over it, and finding stale ones.
#pragma once

#include <string>
#include <string_view>

namespace tn {

// ".<16 hex digits>.tmp-<pid>-<serial>": the digits are a hash of the target's file name, so the name
// stays short (under 60 bytes) however long the target's name is: it fits wherever the target fits.
std::string TemporaryName(std::string_view targetName, long pid, unsigned long serial);

// A fresh temporary name for targetName in this process (its pid and the next serial).
std::string NextTemporaryName(std::string_view targetName);

// True when name is a temporary of targetName, in this form or as the "<target>.tmp-<pid>-<serial>" of
// earlier saves, whose process is gone or is this process (which uses its own only during a write).
bool IsStaleTemporary(std::string_view name, std::string_view targetName);

}  // namespace tn
