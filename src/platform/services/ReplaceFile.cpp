#include "ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>

#include "DiskSync.h"
#include "FileSystem.h"
#include "FileUtil.h"
#include "OpenFamilyFiles.h"

namespace {

// Whether name is one FindTempName gives for prefix: the prefix, five hex
// digits and ".TMP".
bool IsTempName(const std::string& name, const std::string& prefix) {
  constexpr std::string_view kEnd = ".TMP";
  if (name.size() != prefix.size() + 5 + kEnd.size()) return false;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < prefix.size() + 5; ++i) {
    const char c = name[i];
    if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'A' || c > 'F')) return false;
  }
  return name.compare(prefix.size() + 5, kEnd.size(), kEnd) == 0;
}

std::string FolderOf(const std::string& path) {
  std::string folder, fileName;
  SplitPathDirFile(path, &folder, &fileName);
  return folder.empty() ? std::string("./") : folder;
}

}  // namespace

std::string WholeFileTarget(const std::string& path) {
  std::string at = path;
  // As many links as the system itself follows before it gives up.
  for (int links = 0; links < 40; ++links) {
    struct stat named {};
    if (::lstat(at.c_str(), &named) != 0 || !S_ISLNK(named.st_mode)) return at;
    std::string link(static_cast<std::size_t>(named.st_size > 0 ? named.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return at;
    link.resize(static_cast<std::size_t>(n));
    // A relative link is read from the folder the link lies in.
    if (link.front() != '/') {
      const std::size_t slash = at.find_last_of('/');
      if (slash != std::string::npos) link = at.substr(0, slash + 1) + link;
    }
    at = link;
  }
  return {};
}

std::string CreateHeldTemp(plat::FileHandle& file, const std::string& folder,
                           std::string_view hint, int* cause) {
  int failure = plat::kFileOk;
  const std::string name = FindTempName(folder, hint, [&](const std::string& candidate) {
    failure = file.Create(candidate, true);
    if (failure != plat::kFileOk)
      return file.LastErrno() == EEXIST ? TempNameAnswer::Next : TempNameAnswer::Stop;
    // A cleaner that took the new file for dead before it was held has it
    // or deleted it: another name.
    struct stat held {}, named {};
    if (!file.Lock(true) || ::fstat(file.Descriptor(), &held) != 0 ||
        ::lstat(candidate.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
      file.Close();
      return TempNameAnswer::Next;
    }
    return TempNameAnswer::Take;
  });
  if (cause) *cause = name.empty() ? (failure != plat::kFileOk ? failure : plat::kFileTooManyOpen)
                                   : plat::kFileOk;
  return name;
}

int RemoveDeadTemps(const std::string& folder, std::string_view hint) {
  const std::string prefix = TempFilePrefix(hint);
  std::error_code error;
  std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error);
  int deleted = 0;
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (IsTempName(name, prefix) && plat::DeleteIfUnheld(it->path().string())) ++deleted;
  }
  return deleted;
}

int CWholeFileWriter::Open(const std::string& path) { return OpenFor(path, nullptr); }

int CWholeFileWriter::OpenCompanion(const std::string& path, const std::string& family) {
  return OpenFor(path, &family);
}

int CWholeFileWriter::OpenFor(const std::string& path, const std::string* companionOf) {
  Abandon();
  cause_ = plat::kFileOk;
  // Through a symbolic link, the file it names is replaced and the link stays.
  target_ = WholeFileTarget(path);
  if (target_.empty()) {
    target_ = path;
    return plat::FileErrorFromErrno(ELOOP);
  }
  // A family file the program has open, or one of its companions, is never
  // written over under it.
  const bool familyFile =
      companionOf ? target_ == *companionOf || plat::IsSameFile(target_, *companionOf)
                  : plat::IsOpenFamilyFile(target_);
  if (familyFile) return plat::kFileSharingViolation;
  const std::string folder = FolderOf(target_);
  std::string fileName;
  SplitPathDirFile(target_, nullptr, &fileName);
  struct stat target {};
  const bool exists = ::stat(target_.c_str(), &target) == 0;
  if (exists && !S_ISREG(target.st_mode))
    return file_.Open(target_, plat::FileHandle::Access::ReadWrite);
  // Nor a file another running program holds open, as Restore refuses it.
  if (exists && plat::HoldOf(target_) != plat::FileHold::None) return plat::kFileSharingViolation;
  // A file this user may not write is not replaced by one that can be.
  if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
    return plat::FileErrorFromErrno(errno);
  RemoveDeadTemps(folder, fileName);
  int cause = plat::kFileOk;
  temp_ = CreateHeldTemp(file_, folder, fileName, &cause);
  if (temp_.empty()) return cause;
  if (exists) ::fchmod(file_.Descriptor(), target.st_mode & 07777);
  return plat::kFileOk;
}

bool CWholeFileWriter::Write(const void* data, std::size_t size) {
  if (!file_.IsOpen()) {
    if (cause_ == plat::kFileOk) cause_ = plat::kFileInvalidHandle;
    return false;
  }
  if (Failed()) return false;
  if (size == 0 || file_.Write(data, size) == static_cast<long long>(size)) return true;
  cause_ = plat::FileErrorFromErrno(file_.LastErrno());
  if (cause_ == plat::kFileOk) cause_ = plat::kFileDiskFull;  // a short write: no room
  return false;
}

int CWholeFileWriter::Commit(ReplaceSync sync) {
  if (!file_.IsOpen() && !Failed()) cause_ = plat::kFileInvalidHandle;
  if (!Failed() && sync == ReplaceSync::kNow) {
    if (const int error = plat::DiskSync().SyncFile(file_.Descriptor()); error != 0)
      cause_ = plat::FileErrorFromErrno(error);
  }
  if (Failed()) {
    const int cause = cause_;
    Abandon();
    cause_ = cause;
    return cause;
  }
  file_.Close();
  if (temp_.empty()) return plat::kFileOk;  // written straight
  // The temporary file's entry and then the rename reach the disk, so that a
  // power cut leaves the old file or the whole new one under the name.
  const std::string folder = FolderOf(target_);
  if (sync == ReplaceSync::kNow) (void)plat::DiskSync().SyncFolder(folder);
  // Another program may have opened the target while this one was written.
  if (plat::HoldOf(target_) != plat::FileHold::None) {
    plat::DeleteFile(temp_);
    temp_.clear();
    return cause_ = plat::kFileSharingViolation;
  }
  if (!plat::RenameFile(temp_, target_)) {
    cause_ = plat::FileErrorFromErrno(errno);
    if (cause_ == plat::kFileOk) cause_ = plat::kFileGeneric;
    plat::DeleteFile(temp_);
    temp_.clear();
    return cause_;
  }
  temp_.clear();
  // The new contents are in place by now, whatever this sync answers.
  if (sync == ReplaceSync::kNow) (void)plat::DiskSync().SyncFolder(folder);
  return plat::kFileOk;
}

void CWholeFileWriter::Abandon() {
  if (file_.IsOpen()) file_.Close();
  if (!temp_.empty()) plat::DeleteFile(temp_);
  temp_.clear();
}

int ReplaceFileContents(const std::string& path,
                        const std::function<bool(plat::FileHandle& file)>& write,
                        ReplaceSync sync) {
  CWholeFileWriter writer;
  if (const int cause = writer.Open(path); cause != plat::kFileOk) return cause;
  if (!write(writer.File())) {
    writer.Abandon();
    return plat::kFileGeneric;
  }
  return writer.Commit(sync);
}
