// Backup files of save codes in a folder (the desktop's data folder, beside save.db): one small text
// file a code, named after the local time it was made, hazine-kayit-YYYYMMDD-HHMMSS.txt.
#pragma once
#include <ctime>
#include <string>

namespace hz {

// The file name of a backup made at that time (local time); `serial` above 1 is added for a second
// backup within the same second (hazine-kayit-20261224-181500-2.txt).
std::string BackupFileName(std::time_t when, int serial = 1);

class BackupFolder {
 public:
  explicit BackupFolder(std::string folder) : folder_(std::move(folder)) {}

  // Writes the code into a new file of the folder (never over another file); its path, or empty
  // with `error` set when the file could not be written whole.
  std::string Keep(const std::string& code, std::time_t when, std::string& error) const;
  // The text of the newest backup file (by its time in the name) and its path; false when the folder
  // holds none that can be read. Files larger than any code are passed over.
  bool Newest(std::string& code, std::string& path) const;

  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace hz
