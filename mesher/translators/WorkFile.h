// Direct-access work files of the translators: fixed-length binary records
// addressed by a one-based record number.
#pragma once

#include <filesystem>

namespace translators {

// Highest record number a work file takes: sequence numbers of IGES lines
// have seven digits.
constexpr int MAXRECNO = 9999999;

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  // Creates (or empties) the file with the given record length in bytes.
  bool open(const std::filesystem::path& path, int recordBytes);
  // Closes and deletes the file.
  void closeDelete();
  bool isOpen() const { return fd_ >= 0; }

  // A record that was never written but lies before the last one written
  // reads as zeros; one beyond the end of the file does not read.
  bool read(int rec, void* data) const;
  bool write(int rec, const void* data);

 private:
  int fd_ = -1;
  int size_ = 0;
  std::filesystem::path path_;
};

}  // namespace translators
