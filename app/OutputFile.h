// Files the program writes as it runs (report, level dump): each write replaces the whole file
// through a temporary file and a rename, so a run that ends at any moment leaves the last whole
// version behind, never half of one.
#pragma once

#include <string>
#include <string_view>

namespace App {

// Throws std::system_error naming the file when it cannot be written.
void ReplaceFile(const std::string& path, std::string_view text);

// Checks at start that the file can be written later (its folder exists and takes a new file), so a
// bad path is refused before the run rather than after it. Leaves nothing behind; throws as above.
void CheckWritable(const std::string& path);

}  // namespace App
