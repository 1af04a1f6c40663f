// The Qt media player under the process-wide playback logic, on a machine
// with no audio device: clips that play, clips that cannot, and the
// desktop's program for the others. Nothing may crash or hang.
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <memory>

#include "FakePorts.h"
#include "MediaPlayer.h"
#include "QtMediaPlayer.h"

namespace {

// What a clip that cannot be played may take at most before the answer 0.
constexpr qint64 kBoundMs = fw::QtMediaPlayer::kOpenTimeoutMs + 2000;

// RIFF numbers are stored low byte first, whatever the machine's own order: 8000, or 0x1F40, is
// written as 40 1F 00 00.
void Put32(QByteArray& out, quint32 v) {
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}
void Put16(QByteArray& out, quint16 v) {
  out.append(char(v & 0xFF));
  out.append(char(v >> 8));
}
// The id must have at least four characters, as exactly four are read. The size counts the body
// without its padding: a body of 3 bytes is written with size 3 and one extra zero, 12 bytes in
// all, so that the next chunk starts at an even offset.
QByteArray Chunk(const char* id, const QByteArray& body) {
  QByteArray out(id, 4);
  Put32(out, quint32(body.size()));
  out += body;
  if (body.size() % 2) out.append('\0');
  return out;
}
// The type is part of the body, so its four bytes are counted in the chunk's size.
QByteArray List(const char* type, const QByteArray& body) {
  return Chunk("LIST", QByteArray(type, 4) + body);
}

constexpr quint32 kRate = 8000;  // 8-bit mono samples a second

// A square tone of `ms` milliseconds.
QByteArray Samples(int ms) {
  QByteArray out;
  // 300 ms give 2400 samples. The product is computed in int, which limits `ms` to about 268
  // seconds.
  int n = int(kRate) * ms / 1000;
  // Unsigned 8-bit sound rests at 128, so 168 and 88 swing 40 to either side. The level changes
  // every 10 samples, which makes a 400 Hz tone.
  for (int i = 0; i < n; ++i) out.append(char((i / 10) % 2 ? 168 : 88));
  return out;
}

QByteArray PcmFormat() {
  QByteArray fmt;
  Put16(fmt, 1);  // PCM
  Put16(fmt, 1);
  Put32(fmt, kRate);
  // Bytes per second equal the sample rate only because a mono 8-bit sample is one byte. Another
  // sample size or channel count would change this field and the two after it.
  Put32(fmt, kRate);
  Put16(fmt, 1);
  Put16(fmt, 8);
  return fmt;
}

QByteArray Wave(int ms) {
  return Chunk("RIFF", "WAVE" + Chunk("fmt ", PcmFormat()) + Chunk("data", Samples(ms)));
}

// An AVI file with one PCM audio stream: enough for the video device.
QByteArray Avi(int ms) {
  QByteArray data = Samples(ms);
  quint32 n = quint32(data.size());
  QByteArray avih;
  // These fourteen values fill the 56-byte main header, and their order is fixed by the format.
  // The picture size is zero because there is no picture stream.
  for (quint32 v : {40000u, kRate, 0u, 0x10u, 0u, 0u, 1u, n, 0u, 0u, 0u, 0u, 0u, 0u})
    Put32(avih, v);
  QByteArray strh("auds");
  Put32(strh, 0);  // handler
  Put32(strh, 0);  // flags
  Put32(strh, 0);  // priority, language
  // Rate over scale is 8000 / 1, and the length is counted in samples, so n samples last n / 8000
  // seconds. That must agree with the format chunk.
  for (quint32 v : {0u, 1u, kRate, 0u, n, n, 0xFFFFFFFFu, 1u}) Put32(strh, v);
  strh.append(8, '\0');  // frame rectangle
  QByteArray strf = PcmFormat();
  // The stream format here ends with the size of its extra data, which is zero. The wave file's
  // format chunk does without this field.
  Put16(strf, 0);
  QByteArray index("00wb");
  // The offset 4 is counted from the word "movi": the single data chunk begins right after those
  // four characters.
  for (quint32 v : {0x10u, 4u, n}) Put32(index, v);
  return Chunk("RIFF",
               "AVI " +
                   List("hdrl", Chunk("avih", avih) +
                                    List("strl", Chunk("strh", strh) + Chunk("strf", strf))) +
                   List("movi", Chunk("00wb", data)) + Chunk("idx1", index));
}

// A MIDI file of one empty track.
QByteArray Midi() { return QByteArray("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xFF\x2F\0", 26); }

}  // namespace

// The tests call the process-wide functions in `plat`, which reach `player_` through the port set
// in init(). They then look into `player_` directly to see which clip players and windows are
// really alive. The temporary folder lasts for the whole run, the player for one test.
class MediaTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  std::unique_ptr<fw::QtMediaPlayer> player_;
  plat::FakeMessageBox boxes_;

  // The file is closed when the function returns, so its content is complete before the caller
  // plays it. A failed write aborts the whole program, because later results would mean nothing.
  std::string Write(const QString& name, const QByteArray& bytes) {
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
      qFatal("cannot write");
    return dir_.filePath(name).toStdString();
  }
  // Only builds the path; no file is created.
  std::string Missing(const QString& name) { return dir_.filePath(name).toStdString(); }

  // An opener standing in for the desktop's program: it notes its process id
  // and the file it was given, then runs `then`.
  void UseOpener(const QString& then) {
    // `$$` is the shell's own process id, which stays valid for the command in `then` if that
    // starts with `exec`. The redirection truncates, so only the latest start is on record.
    std::string path = Write(
        QStringLiteral("opener.sh"),
        ("#!/bin/sh\necho $$ \"$1\" > '" + dir_.filePath("opened") + "'\n" + then + "\n").toUtf8());
    QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::ExeOwner);
    player_->SetOpener(QString::fromStdString(path));
  }
  // Gives the process id and the path, or an empty list if no opener ran. The shell creates the
  // file before it writes the line, so a reader may briefly find it empty and get a single empty
  // entry. The path must hold no spaces, or it would be split too.
  QStringList Opened() {
    QFile file(dir_.filePath("opened"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).trimmed().split(QLatin1Char(' '));
  }

  // Plays and checks that the answer came within the bound.
  int Play(const std::string& path, bool wait, qint64 boundMs = kBoundMs) {
    QElapsedTimer clock;
    clock.start();
    int result = plat::PlayMediaFile(path, wait);
    qint64 took = clock.elapsed();
    if (took > boundMs)
      QTest::qFail(
          qPrintable(QStringLiteral("%1 took %2 ms").arg(QString::fromStdString(path)).arg(took)),
          __FILE__, __LINE__);
    return result;
  }

  // Whether the media framework of this machine decodes a file format; what
  // it cannot decode is skipped, what it can must play.
  static bool Decodes(QMediaFormat::FileFormat format) {
    return QMediaFormat().supportedFileFormats(QMediaFormat::Decode).contains(format);
  }
  static bool WavesPlay() { return Decodes(QMediaFormat::Wave); }
  static bool AvisPlay() { return Decodes(QMediaFormat::AVI); }

 private slots:
  // If this fails, QtTest skips all the other tests, which need the folder.
  void initTestCase() { QVERIFY(dir_.isValid()); }

  // Runs before every test and data row, so no clip or opener setting carries over. The ports get
  // plain pointers; this class keeps the ownership.
  void init() {
    player_ = std::make_unique<fw::QtMediaPlayer>();
    plat::SetMediaPlayerPort(player_.get());
    plat::SetMessageBoxPort(&boxes_);
  }

  void cleanup() {
    // The port is cleared before the player is destroyed, so the process-wide logic is never left
    // with a dangling pointer.
    plat::SetMediaPlayerPort(nullptr);
    player_.reset();
    plat::SetMessageBoxPort(nullptr);
    boxes_.Clear();
    // A leftover note would make Opened() report a start from an earlier test.
    QFile::remove(dir_.filePath("opened"));
  }

  // The media framework keeps its plugin registry in the user's cache folder:
  // the test program's is a folder of its own, not the user's.
  void theCacheFolderIsTheProgramsOwn() {
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    QVERIFY2(!cache.isEmpty(), "the media framework would write into ~/.cache");
    // canonicalPath() is empty for a folder that does not exist, which would make the check below
    // pass wrongly.
    QVERIFY(QDir(cache).exists());
    const QString home = QDir::homePath();
    // The added slash keeps a sibling such as /home/ab from counting as inside /home/a. A cache
    // below the temporary folder is accepted even if that lies in the home folder.
    QVERIFY(!QDir(cache).canonicalPath().startsWith(QDir(home).canonicalPath() + QLatin1Char('/')) ||
            QDir(cache).canonicalPath().startsWith(QDir::tempPath()));
  }

  void missingFilesAnswerZeroQuietly() {
    // This opener would leave a note if it were started, which is what the last check relies on.
    UseOpener(QStringLiteral("exit 0"));
    for (const char* name :
         {"gone.wav", "gone.WAV", "gone.mid", "gone.avi", "gone.mpg", "gone.mov", "gone"}) {
      for (bool wait : {false, true}) {
        // The limit of one second is shorter than the open timeout, so a missing file must be
        // noticed without waiting for that timeout.
        QCOMPARE(Play(Missing(QString::fromLatin1(name)), wait, 1000), 0);
        QCOMPARE(plat::MediaPlaybackState(), plat::kPlaybackIdle);
      }
    }
    QVERIFY(boxes_.Calls().empty());
    QVERIFY2(Opened().isEmpty(), "no program was started for a missing file");
  }

  void waveCaseIsIgnored_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("lower") << QStringLiteral("a.wav");
    QTest::newRow("upper") << QStringLiteral("B.WAV");
    QTest::newRow("mixed") << QStringLiteral("c.Wav");
  }

  void waveCaseIsIgnored() {
    QFETCH(QString, name);
    if (!WavesPlay()) QSKIP("the media framework plays no wave sound on this machine");
    QCOMPARE(Play(Write(name, Wave(300)), false), int(plat::kPlaybackWave));
    // The wave sound is found under number 0, while video clips get device numbers above 0.
    QVERIFY(player_->ClipPlayer(0));
    plat::StopMediaPlayback();
    QVERIFY(!player_->ClipPlayer(0));
  }

  void aSecondClipStopsTheFirst() {
    if (!WavesPlay()) QSKIP("the media framework plays no wave sound on this machine");
    // Three seconds keep the sound from ending by itself before the second one replaces it.
    QCOMPARE(Play(Write(QStringLiteral("long.wav"), Wave(3000)), false), int(plat::kPlaybackWave));
    // QPointer becomes null when the player is deleted, so the check further down is valid after
    // the object is gone.
    QPointer<QMediaPlayer> first = player_->ClipPlayer(0);
    QVERIFY(first);
    // Playback starts asynchronously, so the state is polled.
    QTRY_COMPARE(first->playbackState(), QMediaPlayer::PlayingState);

    QCOMPARE(Play(Write(QStringLiteral("second.wav"), Wave(3000)), false),
             int(plat::kPlaybackWave));
    QVERIFY2(first.isNull(), "the first sound is gone");
    QVERIFY(player_->ClipPlayer(0));

    // A file without extension still stops what plays, and plays nothing.
    QCOMPARE(Play(Write(QStringLiteral("clip"), Wave(300)), false), 0);
    QCOMPARE(plat::MediaPlaybackState(), plat::kPlaybackIdle);
    QVERIFY(!player_->ClipPlayer(0));
  }

  void waitedWaveReturnsWhenItEnds() {
    if (!WavesPlay()) QSKIP("the media framework plays no wave sound on this machine");
    QCOMPARE(Play(Write(QStringLiteral("short.wav"), Wave(200)), true), plat::kPlayedAndWaited);
    // Checked without running the event loop again: the waited call itself must have cleaned up.
    QCOMPARE(plat::MediaPlaybackState(), plat::kPlaybackIdle);
    QVERIFY(!player_->ClipPlayer(0));
  }

  void unreadableClipsAnswerZeroInBoundedTime() {
    // The length 45 takes in the closing zero of the literal.
    QByteArray junk("this is no media file at all, only some text", 45);
    for (const char* name : {"junk.wav", "junk.avi"}) {
      std::string path = Write(QString::fromLatin1(name), junk);
      for (bool wait : {false, true}) {
        // The answer is 0 even without waiting, so a failure to open has to be known before the
        // call returns. No skip is needed: whatever the machine can decode, this text is not
        // playable.
        QCOMPARE(Play(path, wait), 0);
        QCOMPARE(plat::MediaPlaybackState(), plat::kPlaybackIdle);
      }
    }
    QVERIFY(!player_->ClipPlayer(0));
    QVERIFY(boxes_.Calls().empty());
  }

  void videoPlaysInItsWindowAndItsEndStopsPlayback() {
    QObject frame;
    // The object stands in for the main window. It must outlive the clip, as the next test shows
    // that its destruction ends the automatic stop.
    QVERIFY(fw::StopPlaybackWhenClipEnds(&frame));
    if (!AvisPlay()) QSKIP("the media framework plays no AVI clip on this machine");
    int device = Play(Write(QStringLiteral("clip.avi"), Avi(400)), false);
    QVERIFY(device > 0);
    // While a video is open, the playback state is its device number.
    QCOMPARE(plat::MediaPlaybackState(), device);
    QWidget* window = player_->VideoWindow(device);
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("clip.avi"));
    // The device reports its end and the main window's answer stops playback.
    QTRY_COMPARE_WITH_TIMEOUT(plat::MediaPlaybackState(), plat::kPlaybackIdle, 5000);
    QVERIFY(!player_->VideoWindow(device));
  }

  void withoutTheMainWindowAnEndedClipStaysOpen() {
    {
      // The object dies at the end of this block, before anything plays, and the connection to the
      // clip's end goes with it.
      QObject frame;
      QVERIFY(fw::StopPlaybackWhenClipEnds(&frame));
    }
    if (!AvisPlay()) QSKIP("the media framework plays no AVI clip on this machine");
    int device = Play(Write(QStringLiteral("alone.avi"), Avi(200)), false);
    QVERIFY(device > 0);
    // The playback state is expected to stay the same here, so the end is read from the player's
    // own status.
    QTRY_COMPARE_WITH_TIMEOUT(player_->ClipPlayer(device)->mediaStatus(), QMediaPlayer::EndOfMedia,
                              5000);
    // Gives a stop that might still be queued time to arrive before the state is checked.
    QTest::qWait(100);
    QCOMPARE(plat::MediaPlaybackState(), device);
    plat::StopMediaPlayback();
    QVERIFY(!player_->VideoWindow(device));
  }

  void waitedVideoClosesItsDevice() {
    if (!AvisPlay()) QSKIP("the media framework plays no AVI clip on this machine");
    // No main window takes part, so the waiting call itself has to close the device.
    QCOMPARE(Play(Write(QStringLiteral("wait.avi"), Avi(300)), true), plat::kPlayedAndWaited);
    QCOMPARE(plat::MediaPlaybackState(), plat::kPlaybackIdle);
  }

  void aClipStopsTheVideoBeforeIt() {
    if (!AvisPlay()) QSKIP("the media framework plays no AVI clip on this machine");
    int device = Play(Write(QStringLiteral("first.avi"), Avi(3000)), false);
    QVERIFY(device > 0);
    QPointer<QWidget> window = player_->VideoWindow(device);
    // The result is not checked, because a machine may decode AVI but not wave. The earlier video
    // has to go in either case.
    Play(Write(QStringLiteral("after.wav"), Wave(200)), false);
    QVERIFY(!player_->ClipPlayer(device));
    QVERIFY(window.isNull());
  }

  void moviesGoToTheDesktopsProgram() {
    // With `exec`, sleep takes over the shell's process id, so the noted id is that of the program
    // that must be ended.
    UseOpener(QStringLiteral("exec sleep 30"));
    std::string movie = Write(QStringLiteral("film.mpg"), QByteArray("not really a film"));
    QCOMPARE(Play(movie, false), int(plat::kPlaybackExternal));
    // The program runs alongside the test, so its note is polled until both parts are there.
    QTRY_COMPARE(Opened().size(), 2);
    QCOMPARE(Opened()[1], QString::fromStdString(movie));
    pid_t pid = Opened()[0].toInt();
    // Signal 0 sends nothing and only tells whether the process exists.
    QVERIFY(pid > 0 && ::kill(pid, 0) == 0);
    // Stopping ends the program.
    plat::StopMediaPlayback();
    QCOMPARE(plat::MediaPlaybackState(), plat::kPlaybackIdle);
    // An ended process that nobody has waited for would still be found here, so stopping must both
    // end the program and collect it.
    QVERIFY(::kill(pid, 0) != 0);
  }

  void waitedMovieReturnsWhenTheProgramEnds() {
    UseOpener(QStringLiteral("sleep 0.3"));
    std::string movie = Write(QStringLiteral("film.MOV"), QByteArray("not really a film"));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(Play(movie, true), plat::kPlayedAndWaited);
    // The opener sleeps for 300 ms; the lower limit leaves some slack and still shows that the
    // call waited.
    QVERIFY(clock.elapsed() >= 250);
    QCOMPARE(plat::MediaPlaybackState(), plat::kPlaybackIdle);
    // No polling is needed, as the program has already ended. value() gives an empty string if the
    // note is missing, where an index would be out of range.
    QCOMPARE(Opened().value(1), QString::fromStdString(movie));
  }

  void midiPlaysOneWayOrTheOther() {
    // Used only if the media framework cannot play MIDI. The long sleep keeps the program running
    // until the stop at the end.
    UseOpener(QStringLiteral("exec sleep 30"));
    std::string midi = Write(QStringLiteral("tune.mid"), Midi());
    int result = Play(midi, false);
    QVERIFY(result != 0);
    if (result == plat::kPlaybackExternal) {
      // No synthesizer in the media framework: the desktop's program has it.
      QTRY_COMPARE(Opened().value(1), QString::fromStdString(midi));
    } else {
      // Played inside the framework, the tune has a device number like a video clip.
      QCOMPARE(result, plat::MediaPlaybackState());
      QVERIFY(player_->ClipPlayer(result));
    }
    // Ends whichever of the two was started.
    plat::StopMediaPlayback();
  }
};

QTEST_MAIN(MediaTest)
#include "media_test.moc"
