// Which files a console command may name: TCP clients stay inside the program's own folders.
#pragma once

#include <string>

class CmdParser;

namespace tn::console {

// What a command does with the file it names.
enum class FileUse { Map, Script, Screenshot };

// TN_TCP_FILES=any lets TCP clients name any path; anything else keeps them in the program's folders.
bool TcpFilesAnyFromEnvironment();

// Empty when the parser may use the path for this; else why not. The screen and screenplays may name
// any path; a TCP client only maps and scripts inside data/ (beside the program) and screenshots in
// the temporary folder, after "..", links and relative parts are resolved; a name too long for the file
// system is refused as such, before that rule.
std::string RefuseFileForParser(const CmdParser& parser, const std::string& path, FileUse use);

// The same test for a given folder: true when path, fully resolved, lies inside it.
bool PathInsideFolder(const std::string& path, const std::string& folder);

}  // namespace tn::console
