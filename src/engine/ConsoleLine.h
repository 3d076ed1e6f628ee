// Editing the console input line: removing the last character and the caret the console key types.
#pragma once

#include <string>

// Removes the last UTF-8 character (a lead byte and its continuation bytes); nothing on an empty line.
void RemoveLastCharacter(std::string& line);
// The text without its leading run of "^" and "`".
std::string WithoutLeadingCarets(const std::string& text);
