// Folders outside the current directory: where the program lives, the
// user's data folder, and a folder that shows another's files by links.
#pragma once
#include <string>

// The folder of the running program, its links resolved; "" when unknown.
std::string program_folder();

// The shipped rounds of an installed program: with the game in
// PREFIX/lib/games/nidrel or the tool in PREFIX/games, they lie in
// PREFIX/share/games/nidrel. "" for a program anywhere else (a build tree)
// or when no round 0 lies there.
std::string installed_rounds_folder();
// Whether path (its links followed) leads into a folder of shipped rounds:
// the installed rounds, or the source tree's data/ a build tree plays. No
// save writes there through a link of the user's data folder.
bool leads_into_shipped_rounds(const std::string& path);

// The user's data folder for `name`: $XDG_DATA_HOME/name when XDG_DATA_HOME
// is an absolute path, else ~/.local/share/name (HOME, else the user
// database); "" when there is no home folder.
std::string user_data_folder(const char* name);

// Creates folder and any missing folders above it (mode 0700); an existing
// directory is fine. False with the reason.
bool make_folders(const std::string& folder, std::string& reason);

// Whether folder (its links followed) is the user's alone: owned by this
// user and writable by no one else, as a folder the game keeps its table and
// saves in must be. False with the reason.
bool folder_is_private(const std::string& folder, std::string& reason);

// Makes `folder` show the regular files of `shipped`: each one whose name is
// free in folder gets a symbolic link to it, and links into shipped that no
// longer lead to a file are removed. Anything else in folder (the user's own
// files, links elsewhere) is never touched, so a file of the user's shadows
// the shipped one of that name. False with the reason.
bool link_shipped_files(const std::string& shipped, const std::string& folder,
                        std::string& reason);

// Makes path a symbolic link to target unless an entry of that name exists
// (a file, folder or link, dangling or not), which is left as it is. `made`
// says whether this call made the link. False with the reason when the link
// could not be made.
bool link_unless_taken(const std::string& target, const std::string& path, bool& made,
                       std::string& reason);

// Makes folder the current directory. False with the reason.
bool change_folder(const std::string& folder, std::string& reason);

// Notes the current directory as the folder the program was started in.
// Every path the user gives (a snapshot's, the trace's, a recording's, a
// script's) is taken relative to it, wherever the game then plays.
void note_start_folder();
// path as the user gave it, made to lead into the start folder when it is
// relative; unchanged when absolute or when no start folder was noted.
std::string in_start_folder(const std::string& path);
