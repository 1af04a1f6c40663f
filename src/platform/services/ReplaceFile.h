#pragma once
// Writing a user's file so that a failure never leaves it half written: the
// new contents go into a temporary file in the same folder, which is renamed
// over the target only once it is complete and (unless its caller syncs the
// whole folder later) on the disk. Temporary and work files are held (an
// open-file-description lock) while they are in use, so that a later start
// tells the ones a killed program left from those a running one writes.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "FileHandle.h"

// Whether the temporary file is put on the disk before it is renamed
// (kNow), or left to a caller that writes a whole folder of new files and
// makes that folder durable in one pass once everything in it is written
// (kWithFolder). kIntoNewFolder is kWithFolder for a folder that its caller
// created empty for this one run and deletes when the run fails: a copy
// into it (CopyFileRaw) is written straight under its name, as there is no
// earlier file there to keep whole nor one another program holds; a
// whole-file writer takes it as kWithFolder.
enum class ReplaceSync { kNow, kWithFolder, kIntoNewFolder };

// The file a whole-file write of path replaces: path itself, or, when path
// is a symbolic link (or a chain of them), the file the last link names, so
// that the temporary file goes beside that file, the rename replaces it and
// the link stays. A link that names no file yet names the file to create.
// "" when the links run in a circle.
std::string WholeFileTarget(const std::string& path);

// Creates file as a new temporary file in folder under a free FindTempName
// name for hint and holds it for writing until it is closed. The name, or ""
// when none could be created (the cause in *cause when given).
std::string CreateHeldTemp(plat::FileHandle& file, const std::string& folder,
                           std::string_view hint, int* cause = nullptr);

// Deletes the temporary files of hint's names in folder (FindTempName's
// pattern) that no open holds: what a killed program left. The number deleted.
int RemoveDeadTemps(const std::string& folder, std::string_view hint);

// A user's file written as a stream: Open creates the temporary file beside
// the target (first deleting the dead ones of its names there), Commit puts
// it in the target's place once it is whole, and anything else (a failed
// write, Abandon, destruction) deletes it and leaves the target as it was.
class CWholeFileWriter {
 public:
  CWholeFileWriter() = default;
  ~CWholeFileWriter() { Abandon(); }
  CWholeFileWriter(const CWholeFileWriter&) = delete;
  CWholeFileWriter& operator=(const CWholeFileWriter&) = delete;

  // Creates the temporary file for path (for a symbolic link, beside the
  // file it names, WholeFileTarget): 0 or the file error's cause. A
  // target that is there but no plain file (a device, a pipe) is written
  // straight, as nothing can take its place; one this user may not write
  // is refused, as writing it straight would be, and so is a family file
  // the program has open or one of its companions, or a file another
  // running program holds open (OpenFamilyFiles.h; Commit asks again).
  int Open(const std::string& path);
  // As Open, for a companion of the open family file family that the
  // program itself writes there (the temple names summary shares its name
  // with the repository index): refused only when it is the family file.
  int OpenCompanion(const std::string& path, const std::string& family);
  bool IsOpen() const { return file_.IsOpen(); }
  // The temporary file, for writers that write a handle themselves.
  plat::FileHandle& File() { return file_; }
  // The file the commit replaces (the one a link names).
  const std::string& Target() const { return target_; }
  const std::string& TempPath() const { return temp_; }

  // Writes bytes at the file's position; false, now and for every later
  // write and the commit, once a write failed.
  bool Write(const void* data, std::size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  bool Failed() const { return cause_ != plat::kFileOk; }
  // The cause of the first failure (0 while none).
  int Cause() const { return cause_; }

  // Syncs (with kNow), closes and renames the file over the target: 0, or
  // the cause with the temporary file deleted and the target as it was.
  int Commit(ReplaceSync sync = ReplaceSync::kNow);
  // Closes and deletes the temporary file; the target stays as it was.
  void Abandon();

 private:
  int OpenFor(const std::string& path, const std::string* companionOf);

  plat::FileHandle file_;
  std::string target_;
  std::string temp_;
  int cause_ = plat::kFileOk;
};

// Creates or replaces the file at path with what write puts into the open,
// empty temporary file (write answers false on failure). The temporary file
// takes an existing target's permission bits; on any failure it is removed
// and an existing target is left as it was. Returns 0 or the file error's
// cause (plat::FileErrorCause; kFileGeneric when write itself failed, so a
// writer with a more telling error keeps its own).
int ReplaceFileContents(const std::string& path,
                        const std::function<bool(plat::FileHandle& file)>& write,
                        ReplaceSync sync = ReplaceSync::kNow);
