// Backup files of save codes in a folder (the desktop's data folder, beside save.db): one small text
// file a code, named after the local time it was made, hazine-kayit-YYYYMMDD-HHMMSS.txt, holding the
// code and the backup's place in the order of backups.
#pragma once
#include <ctime>
#include <string>

namespace hz {

// The file name of a backup made at that time (local time); `serial` above 1 is added for a second
// backup within the same second (hazine-kayit-20261224-181500-2.txt).
std::string BackupFileName(std::time_t when, int serial = 1);

// The text of a backup file: the code, then a comment line with its place in the order
// ("# Hazine kayıt yedeği, sıra 12"), which a pasted file's reader passes over.
std::string BackupText(const std::string& code, long sequence);

class BackupFolder {
 public:
  explicit BackupFolder(std::string folder) : folder_(std::move(folder)) {}

  // Writes the code into a new file of the folder (never over another file, never through a link:
  // created whole under a name of its own, synced, then given its name); its path, or empty with
  // `error` set when the file could not be written whole.
  std::string Keep(const std::string& code, std::time_t when, std::string& error) const;
  // The code of the newest backup file and its path; false when the folder holds none that can be
  // read. The newest is the one with the highest place in the order, whatever the clock said when
  // each was made (older files without a place come before all others, ordered by their names).
  // Files larger than any code are passed over.
  bool Newest(std::string& code, std::string& path) const;

  const std::string& folder() const { return folder_; }

 private:
  long LargestSequence() const;
  std::string folder_;
};

}  // namespace hz
