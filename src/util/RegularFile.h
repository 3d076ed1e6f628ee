// Reading a whole regular file of bounded size without ever waiting on a FIFO or a device.
#pragma once

#include <cstddef>
#include <string>

namespace tn {

// Reads the file at path into text when it is a regular file of at most maxBytes; otherwise false with
// why in reason ("not found", "not a regular file", "larger than ..." or the system's words). The file
// is opened without blocking and its descriptor checked, so a FIFO put there at any moment never holds
// the caller.
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& reason);

// Opens path for reading without blocking; -1 with errno set unless it is a regular file (errno EINVAL
// then). The caller closes the descriptor.
int OpenRegularFile(const std::string& path);

}  // namespace tn
