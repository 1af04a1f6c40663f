#pragma once
// Backup and restore of a family file. A backup is the family file
// compressed block by block with LZW (9- to 12-bit codes) into a stream:
//
//   offset 0  4 bytes  length of the family file
//   offset 4  4 bytes  length of the whole stream, these 8 bytes included
//   offset 8  per 2048-byte block of the family file: a 2-byte length L,
//             then L bytes of codes
//
// (all little-endian). The stream is written to volumes: the first is the
// ".bak" file the user named, each further one (".b00", ".b01", ...) is
// asked for when a removable medium is full. Every volume starts with the
// same 4-byte time stamp, so that a volume of another backup is refused.
// The volume the stream ends in closes with a check value over the time
// stamp and the whole stream (unless a removable disk had no room for it),
// which a reader of the stream alone never reaches; a restore refuses a
// backup whose bytes do not agree with it, and checks the family file it
// expanded before that file replaces the old one.
// A backup that fails or is cancelled deletes the volumes it wrote that are
// still at hand, so that none is taken for a whole backup later.
//
// The results are codes 0-12 (0 success); the texts of the two tables come
// from BackupResultText and RestoreResultText.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace backup {

inline constexpr std::size_t kBlockSize = 2048;
inline constexpr std::size_t kOutputSize = 8192;

// The names of the temporary files (CreateHeldTemp's hints): the work file
// in the temporary folder and a restored family file beside its target
// (kWorkHint), and a backup volume beside its chosen name (kVolumeHint).
inline constexpr std::string_view kWorkHint = "orv";
inline constexpr std::string_view kVolumeHint = "bak";

// Backup results.
enum BackupResult : int {
  kBackupOk = 0,
  kBackupNotOrv = 1,
  kBackupNotBak = 2,
  kBackupNoTempName = 3,
  kBackupNoMemory = 4,
  kBackupCannotOpenOrv = 5,
  kBackupCannotOpenTemp = 6,
  kBackupCannotWriteTemp = 7,
  kBackupCannotCompress = 8,
  kBackupCannotCreate = 9,
  kBackupFirstDiskFull = 10,
  kBackupCancelled = 11,
  // A medium that is not changed by hand (a fixed disk) has no room left.
  kBackupDiskFull = 12,
  // The backup file is there and this user may not write it.
  kBackupReadOnly = 13,
};

// Restore results. A backup whose stream is damaged (truncated, codes that
// cannot stand, lengths that disagree) answers kRestoreCannotRead.
enum RestoreResult : int {
  kRestoreOk = 0,
  kRestoreNotOrv = 1,
  kRestoreNotBak = 2,
  kRestoreNoTempName = 3,
  kRestoreNoMemory = 4,
  kRestoreCannotOpen = 5,
  kRestoreCannotRead = 6,
  kRestoreCannotWriteTemp = 7,
  kRestoreCancelled = 8,
  kRestoreCannotCreate = 9,
  kRestoreCannotReadTemp = 10,
  kRestoreCannotWrite = 11,
  // The family file is open in another program, which would go on writing
  // to the file taken away.
  kRestoreHeld = 12,
  // The family file restored from the backup is not whole by Check: the
  // backup is damaged, and the family file is not replaced.
  kRestoreDamaged = 13,
  // The family file is there and this user may not write it.
  kRestoreReadOnly = 14,
  // The family file is open in this program (told with the words of
  // File > Save As).
  kRestoreOpen = 15,
};

// Compresses one block (a fresh dictionary) into out, which is cleared
// first; the compressed length, or 0 when the codes do not fit capacity or
// the input is empty.
std::size_t LzwCompressBlock(const std::uint8_t* input, std::size_t length, std::uint8_t* output,
                             std::size_t capacity);
// Expands one compressed block of length bytes; the number of bytes
// produced, or -1 when the block is damaged: a code that is 0 or above the
// next free code, a string longer than the dictionary can hold, or output
// beyond capacity.
long LzwExpandBlock(const std::uint8_t* input, std::size_t length, std::uint8_t* output,
                    std::size_t capacity);

// The next volume's name: the last character counts up, "9" wrapping to
// "0" with a carry into the one before it; ".bak" becomes ".b00".
void NextBackupVolumeName(std::string& name);

// Backs familyPath (".orv") up to backupPath (".bak") and its further volumes.
int CompressToBackup(const std::string& familyPath, const std::string& backupPath);
// Rebuilds familyPath from the backup. The family file is replaced only
// when the whole stream expanded to its stated length, agrees with the
// backup's check value and Check finds no problem in it (kRestoreDamaged);
// until then the old file stays as it was. A target this user may not write
// (kRestoreReadOnly) or that is a family file open in the program
// (kRestoreOpen) is not replaced.
int RestoreFromBackup(const std::string& backupPath, const std::string& familyPath);

// The same, with the result's message (no icon on success, the exclamation
// icon on failure).
int BackupWithMessage(const std::string& familyPath, const std::string& backupPath);
int RestoreWithMessage(const std::string& backupPath, const std::string& familyPath);

// Expands the backup's bytes into a new file at outputPath, as a restore
// does but without its checks of the family file: for a backup of a file
// that is no family file. Restore result codes; a failure leaves no file.
int ExpandBackup(const std::string& backupPath, const std::string& outputPath);

std::string BackupResultText(int code);
std::string RestoreResultText(int code);

}  // namespace backup
