// The user's special folders, published to scripts as "FOLDER_APPDATA",
// "FOLDER_LOCAL_APPDATA" and "FOLDER_MY_DOCUMENTS". A missing folder is
// created; a failed query gives the empty text.
#pragma once

#include <string>

std::string GetSpecialFolder(int csidl);
std::string GetAppDataFolder();
std::string GetLocalAppDataFolder();
std::string GetMyDocumentsFolder();
