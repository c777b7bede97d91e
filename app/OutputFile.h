// Files the program writes as it runs (report, level dump, screenshot): each write replaces the whole
// file through a temporary file and a rename, so a run that ends at any moment leaves the last whole
// version behind, never half of one. A path that names no regular file (a device such as
// /dev/stdout, a pipe) is written in place instead and stays what it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace App {

// Throws std::system_error naming the file and why when it cannot be written (a full disk too).
void ReplaceFile(const std::string& path, std::string_view text);

// The first write of this run that failed, in the words it threw with. A write from inside a frame
// (a report at each level) fails where the frame loop only logs the exception: the program asks here
// at the end, and a run whose outputs are not what they claim ends with this error, not success.
std::optional<std::string> FirstFailedWrite();

// Checks at start that the file can be written later (its folder exists and takes a new file, or
// the device or pipe there takes writes), so a bad path is refused before the run rather than
// after it. Leaves nothing behind; throws as above.
void CheckWritable(const std::string& path);

}  // namespace App
