/*
 * Gives the RTF elements their stored form and their RTF text. Store and Load of a class must
 * handle the same fields in the same order, base class first, because values are read back by
 * position alone. WriteRTF appends RTF words to the output; shapes also draw their z-order and id
 * from the document, and containers write an opening, their children in order and a closing.
 * Storing a container empties it, so it has to be loaded again before it can be written with its
 * children.
 */
#include "RTFElements.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "PersistentFile.h"
#include "RTFDocument.h"
#include "RTFFile.h"

KOR_IMPLEMENT_DYNCREATE(CRTFText, 1)
KOR_IMPLEMENT_DYNCREATE(CRTFCode, 1)
KOR_IMPLEMENT_DYNCREATE(CRTFTabSet, 1)
KOR_IMPLEMENT_DYNCREATE(CRTFLine, 1)
KOR_IMPLEMENT_DYNCREATE(CRTFRectangle, 1)
KOR_IMPLEMENT_DYNCREATE(CRTFArc, 1)
KOR_IMPLEMENT_DYNCREATE(CRTFImage, 1)
KOR_IMPLEMENT_DYNCREATE(CRTFEmbeddedImage, 1)
KOR_IMPLEMENT_DYNCREATE(CRTFHeader, 1)
KOR_IMPLEMENT_DYNCREATE(CRTFFooter, 1)
KOR_IMPLEMENT_DYNCREATE(CRTFIndexEntry, 1)
KOR_IMPLEMENT_DYNCREATE(CRTFCustBullet, 1)
KOR_IMPLEMENT_DYNCREATE(CRTFBullet, 1)
KOR_IMPLEMENT_DYNCREATE(CRTFCell, 1)
KOR_IMPLEMENT_DYNCREATE(CRTFRow, 1)

namespace {

// Signed values travel as their 32-bit pattern, so the negative coordinates that mean "not placed"
// survive: -1 is stored as 4294967295 and GetInt turns it back into -1.
void PutInt(CPersistentFile* file, std::int32_t value) {
  file->WriteDword(static_cast<std::uint32_t>(value));
}
std::int32_t GetInt(CPersistentFile* file) { return static_cast<std::int32_t>(file->ReadDword()); }

// Red sits in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
int Red(std::uint32_t colour) { return static_cast<int>(colour & 0xFF); }
int Green(std::uint32_t colour) { return static_cast<int>((colour >> 8) & 0xFF); }
int Blue(std::uint32_t colour) { return static_cast<int>((colour >> 16) & 0xFF); }

// Begins a fresh paragraph measured from the page edges in both directions; \posx and \posy are
// added behind it.
constexpr const char* kTextPositionPrefix = R"(\par \pard \pvpg\phpg)";

}  // namespace

// --- CRTFText ---

CRTFText::CRTFText(std::string text, int font, int halfPoints, bool bold, bool italic,
                   bool underline, int alignment, bool superscript)
    : font_(font),
      halfPoints_(halfPoints),
      bold_(bold ? 1 : 0),
      italic_(italic ? 1 : 0),
      underline_(underline ? 1 : 0),
      alignment_(alignment),
      superscript_(superscript ? 1 : 0),
      text_(std::move(text)) {}

void CRTFText::Store(CPersistentFile* file) const {
  CRTFObject::Store(file);
  for (std::int32_t v : {font_, halfPoints_, bold_, italic_, underline_, alignment_, superscript_})
    PutInt(file, v);
  file->WriteString(text_);
  PutInt(file, x_);
  PutInt(file, y_);
  PutInt(file, raw_);
}

void CRTFText::Load(CPersistentFile* file) {
  CRTFObject::Load(file);
  for (std::int32_t* v :
       {&font_, &halfPoints_, &bold_, &italic_, &underline_, &alignment_, &superscript_})
    *v = GetInt(file);
  file->ReadString(text_);
  x_ = GetInt(file);
  y_ = GetInt(file);
  raw_ = GetInt(file);
}

// Writes position, font, switches, text and then the switch-offs. No group surrounds the text, so
// a switch that is not turned off here would run on into the next element.
void CRTFText::WriteRTF(CRTFDocument&, CRTFFile& file) const {
  bool prefixed = false;
  // A negative coordinate means the axis is not set, and the axes are independent: x 1440 with y
  // -1 writes the prefix and \posx1440 alone.
  if (x_ >= 0) {
    file.WriteString(kTextPositionPrefix);
    prefixed = true;
    file.WriteString(rtf::Format(R"(\posx%d)", x_));
  }
  if (y_ >= 0) {
    // The prefix contains \par, so writing it a second time for y would start another paragraph
    // and separate the two coordinates.
    if (!prefixed) file.WriteString(kTextPositionPrefix);
    file.WriteString(rtf::Format(R"(\posy%d)", y_));
  }
  // Drops settings left by the paragraph before. Placed text needs no such step, as its prefix
  // already contains \pard.
  if (x_ < 0 && y_ < 0 && alignment_ == kCentre) file.WriteString(R"(\pard )");
  // RTF counts font sizes in half points: 24 stands for 12 points.
  file.WriteString(rtf::Format(R"(\f%d\fs%d)", font_, halfPoints_));

  std::string on;
  if (alignment_ == kLeft) on += R"(\ql)";
  if (alignment_ == kCentre) on += R"(\qc)";
  if (alignment_ == kRight) on += R"(\qr)";
  if (underline_) on += R"(\ul)";
  if (bold_) on += R"(\b)";
  if (italic_) on += R"(\i)";
  if (superscript_) on += R"(\super)";
  file.WriteString(on);

  std::string escaped;
  escaped.reserve(text_.size() + 8);
  bool copied = rtf::AppendText(escaped, text_, raw_ != 0);
  // A blank ends the control word before the text; without it \b followed by Total would be read
  // as the unknown word \bTotal. The test looks at the last character written, so the switches
  // must already be in the file.
  if (copied && file.LastChar() != ' ' && file.LastChar() != '\r') file.WriteString(" ");
  file.WriteString(escaped);

  std::string off;
  if (superscript_) off += R"(\nosupersub)";
  if (italic_) off += R"(\i0)";
  if (bold_) off += R"(\b0)";
  if (underline_) off += R"(\ulnone)";
  file.WriteString(off);

  if (alignment_ >= kLeft && alignment_ <= kRight)
    file.WriteString(InTable() ? R"(\pard )" : R"(\ql)");
}

// --- CRTFCode ---

void CRTFCode::Store(CPersistentFile* file) const {
  CRTFObject::Store(file);
  file->WriteString(code_);
}

void CRTFCode::Load(CPersistentFile* file) {
  CRTFObject::Load(file);
  file->ReadString(code_);
}

// The code goes out as it stands, without escaping. Braces in it have to balance, or they would
// close groups of the surrounding document.
void CRTFCode::WriteRTF(CRTFDocument&, CRTFFile& file) const { file.WriteString(code_); }

// --- CRTFTabSet ---

void CRTFTabSet::Store(CPersistentFile* file) const {
  CRTFObject::Store(file);
  file->WriteString(stops_.GetText());
}

void CRTFTabSet::Load(CPersistentFile* file) {
  CRTFObject::Load(file);
  std::string stops;
  file->ReadString(stops);
  stops_.SetText(stops);
}

// Turns the blank-separated stops into tab words. Outside a table "1440 5760|r" becomes
// \pard\tx1440\tqr \tx5760: the kind comes before the position it applies to.
void CRTFTabSet::WriteRTF(CRTFDocument&, CRTFFile& file) const {
  std::string out;
  // \pard also clears \intbl, so inside a cell it would take the paragraph out of the table.
  if (!InTable()) out += R"(\pard)";
  for (std::string token = stops_.FirstToken(" "); !token.empty(); token = stops_.NextToken(" ")) {
    std::string position = token;
    std::size_t bar = token.find('|');
    if (bar != std::string::npos) {
      position = token.substr(0, bar);
      // A bar with nothing after it is an ordinary left stop: "720|" gives \tx720. The letter is
      // lowered, so R and r mean the same.
      if (bar + 1 < token.size()) {
        char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(token[bar + 1])));
        out += R"(\tq)";
        out += kind;
        out += ' ';
      }
    }
    out += R"(\tx)";
    out += position;
  }
  file.WriteString(out);
}

// --- Shapes ---

void CRTFLine::Store(CPersistentFile* file) const {
  CRTFObject::Store(file);
  for (std::int32_t v : {x1_, y1_, x2_, y2_, width_}) PutInt(file, v);
  file->WriteDword(colour_);
  PutInt(file, flipV_);
}

void CRTFLine::Load(CPersistentFile* file) {
  CRTFObject::Load(file);
  for (std::int32_t* v : {&x1_, &y1_, &x2_, &y2_, &width_}) *v = GetInt(file);
  colour_ = file->ReadDword();
  flipV_ = GetInt(file);
}

// Writes the line twice in one group: as a shape, and under \shprslt as an older drawing object
// for readers that do not know shapes.
void CRTFLine::WriteRTF(CRTFDocument& document, CRTFFile& file) const {
  // The fallback's end points are relative to the top-left corner. A flipped line from 1000,2000
  // to 4000,2500 has dx 3000 and dy 500 and runs from 0,500 to 3000,0. The slope is carried by
  // flipV_, not by swapped y values.
  const int dx = x2_ - x1_, dy = y2_ - y1_;
  // The fallback drawing object gives the end points: a flipped line starts
  // at the bottom-left corner.
  const int fromY = flipV_ != 0 ? dy : 0, toY = flipV_ != 0 ? 0 : dy;
  // Shape properties measure line width in EMU, 635 to a twip: a width of 15 becomes 9525. The
  // fallback's \dplinew takes the 15 twips directly.
  file.WriteString(rtf::Format(
      R"({\shp{\*\shpinst\shpleft%d\shptop%d\shpright%d\shpbottom%d\shpfhdr0\shpbxpage\shpbypage\shpwr3\shpwrk0\shpfblwtxt0\shpz%d\shplid%d{\sp{\sn shapeType}{\sv 20}}{\sp{\sn fFlipH}{\sv 0}}{\sp{\sn fFlipV}{\sv %d}}{\sp{\sn lineWidth}{\sv %d}}{\sp{\sn lineColor}{\sv %d}}{\sp{\sn fShadow}{\sv 0}}}{\shprslt{\*\do\dobxpage\dobypage\dodhgt8192\dpline\dpptx0\dppty%d\dpptx%d\dppty%d\dpx%d\dpy%d\dpxsize%d\dpysize%d\dplinew%d\dplinecor0\dplinecog0\dplinecob0}}})",
      x1_, y1_, x2_, y2_, document.ShapeZOrder(), document.NextShapeId(), flipV_ != 0 ? 1 : 0,
      width_ * 635, static_cast<int>(colour_), fromY, dx, toY, x1_, y1_, dx, dy, width_));
  // Called after the text is built, so this shape uses the current z-order and id and the next one
  // gets new values.
  document.ShapeWritten();
}

void CRTFRectangle::Store(CPersistentFile* file) const {
  CRTFObject::Store(file);
  for (std::int32_t v : {left_, top_, right_, bottom_, lineWidth_, line_}) PutInt(file, v);
  file->WriteDword(lineColour_);
  PutInt(file, filled_);
  file->WriteDword(fillColour_);
}

void CRTFRectangle::Load(CPersistentFile* file) {
  CRTFObject::Load(file);
  for (std::int32_t* v : {&left_, &top_, &right_, &bottom_, &lineWidth_, &line_}) *v = GetInt(file);
  lineColour_ = file->ReadDword();
  filled_ = GetInt(file);
  fillColour_ = file->ReadDword();
}

void CRTFRectangle::WriteRTF(CRTFDocument& document, CRTFFile& file) const {
  // The shape lies behind the text, so a filled box does not cover words on it. Shape colours are
  // written as one number, while the fallback needs red, green and blue apart. Without an outline
  // the shape has fLine 0 and the fallback \dplinehollow.
  file.WriteString(rtf::Format(
      R"({\shp{\*\shpinst\shpleft%d\shptop%d\shpright%d\shpbottom%d\shpfhdr0\shpbxpage\shpbypage\shpwr3\shpwrk0\shpfblwtxt0\shpz%d\shplid%d{\sp{\sn shapeType}{\sv 1}}{\sp{\sn fFlipH}{\sv 0}}{\sp{\sn fFlipV}{\sv 0}}{\sp{\sn fillColor}{\sv %d}}{\sp{\sn fFilled}{\sv %d}}{\sp{\sn lineColor}{\sv %d}}{\sp{\sn fLine}{\sv %d}}{\sp{\sn lineWidth}{\sv %d}}{\sp{\sn pWrapPolygonVertices}{\sv 8;5;(-220,0);(-220,21600);(21820,21600);(21820,0);(-220,0)}}{\sp{\sn fEditedWrap}{\sv 0}}{\sp{\sn fBehindDocument}{\sv 1}}}{\shprslt{\*\do\dobxpage\dobypage\dodhgt0\dprect\dpx%d\dpy%d\dpxsize%d\dpysize%d\dpfillfgcr255\dpfillfgcg255\dpfillfgcb255\dpfillbgcr%d\dpfillbgcg%d\dpfillbgcb%d\dpfillpat1\dplinew%d\dplinecor%d\dplinecog%d\dplinecob%d%s}}})",
      left_, top_, right_, bottom_, document.ShapeZOrder(), document.NextShapeId(),
      static_cast<int>(fillColour_), filled_, static_cast<int>(lineColour_), line_,
      lineWidth_ * 635, left_, top_, right_ - left_, bottom_ - top_, Red(fillColour_),
      Green(fillColour_), Blue(fillColour_), lineWidth_, Red(lineColour_), Green(lineColour_),
      Blue(lineColour_), line_ == 0 ? R"(\dplinehollow)" : ""));
  document.ShapeWritten();
}

void CRTFArc::Store(CPersistentFile* file) const {
  CRTFObject::Store(file);
  for (std::int32_t v : {left_, top_, right_, bottom_, flipH_, flipV_, width_}) PutInt(file, v);
  file->WriteDword(colour_);
}

void CRTFArc::Load(CPersistentFile* file) {
  CRTFObject::Load(file);
  for (std::int32_t* v : {&left_, &top_, &right_, &bottom_, &flipH_, &flipV_, &width_})
    *v = GetInt(file);
  colour_ = file->ReadDword();
}

void CRTFArc::WriteRTF(CRTFDocument& document, CRTFFile& file) const {
  // The flip flags mirror one preset arc within its box, which gives four orientations. They go
  // out unchanged as property values, so they have to be 0 or 1.
  file.WriteString(rtf::Format(
      R"({\shp{\*\shpinst\shpleft%d\shptop%d\shpright%d\shpbottom%d\shpfhdr0\shpbxpage\shpbypage\shpwr3\shpwrk0\shpfblwtxt0\shpz%d\shplid%d{\sp{\sn shapeType}{\sv 19}}{\sp{\sn fFlipH}{\sv %d}}{\sp{\sn fFlipV}{\sv %d}}{\sp{\sn lineColor}{\sv %d}}{\sp{\sn lineWidth}{\sv %d}}{\sp{\sn fEditedWrap}{\sv 0}}{\sp{\sn fBehindDocument}{\sv 1}}}{\shprslt{\*\do\dobxpage\dobypage\dodhgt8192\dprect\dpx%d\dpy%d\dpxsize%d\dpysize%d\dpfillfgcr255\dpfillfgcg255\dpfillfgcb255\dpfillbgcr255\dpfillbgcg255\dpfillbgcb255\dpfillpat0\dplinew%d\dplinecor%d\dplinecog%d\dplinecob%d}}})",
      left_, top_, right_, bottom_, document.ShapeZOrder(), document.NextShapeId(), flipH_, flipV_,
      static_cast<int>(colour_), width_ * 635, left_, top_, right_ - left_, bottom_ - top_, width_,
      Red(colour_), Green(colour_), Blue(colour_)));
  document.ShapeWritten();
}

// --- Pictures ---

namespace {

// The absolute path of an existing regular file, "" when there is none.
std::string ExistingAbsolutePath(const std::string& path) {
  if (path.empty()) return {};
  std::error_code error;
  // The field is resolved later by the word processor, whose current directory need not be this
  // program's, so a relative path would not do.
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return {};
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file is accepted; a directory or a missing
  // file gives the empty answer.
  if (::stat(absolute.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  // Resolves dots in the text of the path only, without looking at the disk: /a/b/../c.png becomes
  // /a/c.png.
  return absolute.lexically_normal().string();
}

// A path as the quoted argument of a field instruction: backslash and quote
// escaped for the field, then the field text escaped for RTF.
std::string FieldPath(const std::string& path) {
  // The reader undoes the RTF escaping first and the field's own escaping second, so they are
  // applied here in the opposite order. The outer quotes keep a blank in the path from ending the
  // argument.
  std::string field;
  for (char ch : path) {
    if (ch == '\\' || ch == '"') field += '\\';
    field += ch;
  }
  return "\"" + rtf::EscapeName(field) + "\"";
}

}  // namespace

void CRTFImage::Store(CPersistentFile* file) const {
  CRTFObject::Store(file);
  file->WriteString(path_);
  for (std::int32_t v : {x_, y_, width_, height_}) PutInt(file, v);
}

void CRTFImage::Load(CPersistentFile* file) {
  CRTFObject::Load(file);
  file->ReadString(path_);
  for (std::int32_t* v : {&x_, &y_, &width_, &height_}) *v = GetInt(file);
}

// Refers to the picture through an IMPORT field instead of embedding it, so the file has to stay
// at its path for as long as the document is used.
void CRTFImage::WriteRTF(CRTFDocument&, CRTFFile& file) const {
  std::string absolute = ExistingAbsolutePath(path_);
  // A missing picture writes nothing at all; the report goes on without it and this method reports
  // no failure.
  if (absolute.empty()) return;
  const std::string field = FieldPath(absolute);
  // A negative y lets the frame follow the text, measured from its paragraph; otherwise both
  // coordinates count from the page edges.
  if (y_ < 0) {
    file.WriteString(rtf::Format(
        R"(\pard \pvpara \posx%d \absw%d\absh%d\adjustright {\field{\*\fldinst {\fs28\cgrid0 IMPORT %s \\* MERGEFORMAT}}\pard} \par \pard )",
        x_, width_, height_, field.c_str()));
  } else {
    file.WriteString(rtf::Format(
        R"({\par \pard \phpg \pvpg \posx%d \posy%d \absw%d \absh%d{\field{\*\fldinst IMPORT %s \\* mergeformat}{\fldrslt {\plain }} \par \pard}})",
        x_, y_, width_, height_, field.c_str()));
  }
}

void CRTFEmbeddedImage::Store(CPersistentFile* file) const {
  CRTFObject::Store(file);
  file->WriteString(path_);
  PutInt(file, scaleX_);
  PutInt(file, scaleY_);
  file->WriteString(png_);
  for (std::int32_t v : {x_, y_, width_, height_}) PutInt(file, v);
}

void CRTFEmbeddedImage::Load(CPersistentFile* file) {
  CRTFObject::Load(file);
  file->ReadString(path_);
  scaleX_ = GetInt(file);
  scaleY_ = GetInt(file);
  file->ReadString(png_);
  for (std::int32_t* v : {&x_, &y_, &width_, &height_}) *v = GetInt(file);
}

namespace {

// Bytes as lowercase hexadecimal, two digits each.
void AppendHex(std::string& out, const unsigned char* bytes, std::size_t count) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < count; ++i) {
    // The high half of the byte comes first: 0x4E is written as 4e.
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
}

// The width and height in pixels a PNG file's header gives (0 when it is no PNG).
std::pair<int, int> PngSize(const std::string& png) {
  // A PNG begins with 8 signature bytes and then the length and type of its IHDR chunk, 4 bytes
  // each. That puts the width at offset 16 and the height at 20, so 24 bytes are the least that
  // hold both.
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
  auto at = [&png](std::size_t i) {
    int v = 0;
    // PNG numbers have the highest byte first: 00 00 02 80 gives 2 * 256 + 128 = 640.
    for (std::size_t k = 0; k < 4; ++k) v = v * 256 + static_cast<unsigned char>(png[i + k]);
    return v;
  };
  return {at(16), at(20)};
}

}  // namespace

void CRTFEmbeddedImage::WriteFramedPng(CRTFFile& file) const {
  const auto [pixelsX, pixelsY] = PngSize(png_);
  // Decided before any group is opened, so a picture without a usable size leaves the braces
  // balanced.
  if (pixelsX <= 0 || pixelsY <= 0) return;
  // The frame's height is exact (a negative \absh), so that nothing the
  // word processor adds around the picture makes it taller than the print's.
  std::string out =
      y_ < 0 ? rtf::Format(R"(\pard \pvpara \posx%d \absw%d\absh-%d\adjustright {)", x_, width_, height_)
             : rtf::Format(R"({\par \pard \phpg \pvpg \posx%d \posy%d \absw%d \absh-%d{)", x_, y_,
                           width_, height_);
  // \picw and \pich are the picture's own pixels, the goal words the drawn size in twips: 600
  // pixels with a width_ of 4320 are shown 3 inches wide.
  out += rtf::Format(R"({\pict\pngblip\picw%d\pich%d\picwgoal%d\pichgoal%d)", pixelsX, pixelsY,
                     width_, height_);
  // Ends the number of \pichgoal. PNG data starts with the byte 0x89, so without a separator 1440
  // would be read as 144089.
  out += "\r";
  AppendHex(out, reinterpret_cast<const unsigned char*>(png_.data()), png_.size());
  // Closes what the matching opening left open, the \pict group included: two groups in the
  // flowing form, three in the placed one.
  out += y_ < 0 ? R"(}\pard} \par \pard )" : R"(} \par \pard}})";
  file.WriteString(out);
}

void CRTFEmbeddedImage::WriteRTF(CRTFDocument&, CRTFFile& file) const {
  // PNG bytes held in memory win over path_. That form uses the position and size, whereas the
  // form read from path_ uses the two scale factors.
  if (!png_.empty()) {
    WriteFramedPng(file);
    return;
  }
  // Opened before anything is written, so a missing picture leaves no open group.
  std::FILE* picture = std::fopen(path_.c_str(), "rb");
  if (picture == nullptr) return;
  std::string upper;
  for (char c : path_) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const bool jpeg = upper.size() > 1 && upper.find(".JPG", 1) != std::string::npos;
  file.WriteString(rtf::Format(
      R"({\pict\picscalex%d\picscaley%d\piccropl0\piccropr0\piccropt0\piccropb0\picw5556\pich2328\picwgoal3150\pichgoal1320%s\bliptag-353426442)",
      scaleX_, scaleY_, jpeg ? R"(\jpegblip)" : R"(\emfblip)"));
  // As in WriteFramedPng, keeps the first hex digits from joining the number before them.
  file.WriteString("\r");
  unsigned char in[16384];
  std::string hex;
  std::size_t got;
  // Converts the file piece by piece, so memory does not depend on the picture's size: a full
  // buffer of 16384 bytes becomes 32768 digits.
  while ((got = std::fread(in, 1, sizeof in, picture)) > 0) {
    hex.clear();
    AppendHex(hex, in, got);
    file.Write(hex.data(), hex.size());
  }
  std::fclose(picture);
  file.WriteString("}");
}

// --- Containers ---

void CRTFContainer::AddChild(std::unique_ptr<CRTFObject> child) {
  // Null is dropped, so the constructors of header, footer, index entry and row can be given null
  // for a part that does not exist.
  if (child) children_.push_back(std::move(child));
}

void CRTFContainer::StoreChildList(CPersistentFile* file) const {
  rtf::StoreChildren(file, children_);
  // The children are released as soon as they are stored, even though Store is const. A second
  // Store of the same container would write an empty list.
  children_.clear();
}

void CRTFContainer::LoadChildList(CPersistentFile* file) {
  // Load has no result of its own, so a broken child list is reported through the error state of
  // the file.
  if (!rtf::LoadChildren(file, children_)) file->SetError(ObjectStreamError::kCorrupt);
}

void CRTFContainer::WriteChildren(CRTFDocument& document, CRTFFile& file, bool inTable) const {
  for (const auto& child : children_) {
    // The flag is only ever set here: passing false leaves whatever a child already has. Tab sets
    // and texts look at it to decide about \pard.
    if (inTable) child->SetInTable(true);
    child->WriteRTF(document, file);
  }
}

CRTFHeader::CRTFHeader(std::unique_ptr<CRTFObject> first, std::unique_ptr<CRTFObject> second) {
  AddChild(std::move(first));
  AddChild(std::move(second));
}

void CRTFHeader::Store(CPersistentFile* file) const {
  CRTFObject::Store(file);
  StoreChildList(file);
}

void CRTFHeader::Load(CPersistentFile* file) {
  CRTFObject::Load(file);
  LoadChildList(file);
}

void CRTFHeader::WriteRTF(CRTFDocument& document, CRTFFile& file) const {
  // The group keeps the formatting of the header's children out of the body text.
  file.WriteString(R"({\header \pard )");
  WriteChildren(document, file, false);
  file.WriteString(R"(} \pard )");
}

CRTFFooter::CRTFFooter(std::unique_ptr<CRTFObject> first, std::unique_ptr<CRTFObject> second) {
  AddChild(std::move(first));
  AddChild(std::move(second));
}

void CRTFFooter::Store(CPersistentFile* file) const {
  CRTFObject::Store(file);
  StoreChildList(file);
}

void CRTFFooter::Load(CPersistentFile* file) {
  CRTFObject::Load(file);
  LoadChildList(file);
}

void CRTFFooter::WriteRTF(CRTFDocument& document, CRTFFile& file) const {
  file.WriteString(R"({\footer \pard )");
  WriteChildren(document, file, false);
  file.WriteString("}");
}

CRTFIndexEntry::CRTFIndexEntry(std::unique_ptr<CRTFObject> child) { AddChild(std::move(child)); }

void CRTFIndexEntry::Store(CPersistentFile* file) const {
  CRTFObject::Store(file);
  StoreChildList(file);
}

void CRTFIndexEntry::Load(CPersistentFile* file) {
  CRTFObject::Load(file);
  LoadChildList(file);
}

void CRTFIndexEntry::WriteRTF(CRTFDocument& document, CRTFFile& file) const {
  // \v hides the entry in the running text and \xe marks it for the index. Three groups are opened
  // here and three closed below.
  file.WriteString(R"({\v {\xe {\v )");
  // The table flag is passed although this is no cell: it keeps a tab set among the children from
  // writing \pard inside the entry.
  WriteChildren(document, file, true);
  file.WriteString("}}}");
}

void CRTFCustBullet::Store(CPersistentFile* file) const {
  CRTFObject::Store(file);
  PutInt(file, leftIndent_);
  PutInt(file, firstIndent_);
  PutInt(file, lineHeight_);
  PutInt(file, rightIndent_);
  StoreChildList(file);
}

void CRTFCustBullet::Load(CPersistentFile* file) {
  CRTFObject::Load(file);
  leftIndent_ = GetInt(file);
  firstIndent_ = GetInt(file);
  lineHeight_ = GetInt(file);
  rightIndent_ = GetInt(file);
  LoadChildList(file);
}

void CRTFCustBullet::WriteRTF(CRTFDocument& document, CRTFFile& file) const {
  file.WriteString(rtf::Format(R"(\li%d\fi%d)", leftIndent_, firstIndent_));
  file.WriteString(" ");
  if (rightIndent_ != 0) file.WriteString(rtf::Format(R"(\ri%d )", rightIndent_));
  // A negative \sl with \slmult0 is an exact height: 240 becomes \sl-240, 12 points whatever the
  // characters need. With 0 nothing is written and the line height is not touched.
  if (lineHeight_ > 0) file.WriteString(rtf::Format(R"(\sl-%d\slmult0 )", lineHeight_));
  WriteChildren(document, file, false);
  file.WriteString(R"(\par )");
}

void CRTFBullet::Store(CPersistentFile* file) const {
  CRTFObject::Store(file);
  PutInt(file, level_);
  PutInt(file, indent_);
  // The bullet is a single element stored ahead of the child list and released like the children,
  // so Load must read it first.
  rtf::StoreElement(file, bullet_.get());
  bullet_.reset();
  StoreChildList(file);
}

void CRTFBullet::Load(CPersistentFile* file) {
  CRTFObject::Load(file);
  level_ = GetInt(file);
  indent_ = GetInt(file);
  // When the bullet cannot be read, the child list behind it is not tried, as its place in the
  // stream is then unknown.
  if (!rtf::LoadElement(file, bullet_)) return;
  LoadChildList(file);
}

void CRTFBullet::WriteRTF(CRTFDocument& document, CRTFFile& file) const {
  // Makes a hanging indent. Level 2 with indent 360 puts the text at 720 and starts the first line
  // at 360; the \tab after the bullet moves on to 720. A null bullet leaves just the tab.
  file.WriteString(rtf::Format(R"(\li%d\fi-%d )", level_ * indent_, indent_));
  if (bullet_) bullet_->WriteRTF(document, file);
  file.WriteString(R"(\tab )");
  WriteChildren(document, file, false);
  file.WriteString(R"(\par )");
}

// The words describe one cell and must stand before its \cellx, which ends that cell's definition.
// An edge with a width of 0 or less gets no words.
std::string CRTFCell::BorderWords() const {
  std::string words;
  if (left_ > 0) words += rtf::Format(R"(\clbrdrl\brdrs\brdrw%d )", left_);
  if (top_ > 0) words += rtf::Format(R"(\clbrdrt\brdrs\brdrw%d )", top_);
  if (right_ > 0) words += rtf::Format(R"(\clbrdrr\brdrs\brdrw%d )", right_);
  if (bottom_ > 0) words += rtf::Format(R"(\clbrdrb\brdrs\brdrw%d )", bottom_);
  return words;
}

void CRTFCell::Store(CPersistentFile* file) const {
  CRTFObject::Store(file);
  for (std::int32_t v : {width_, left_, top_, right_, bottom_}) PutInt(file, v);
  StoreChildList(file);
}

void CRTFCell::Load(CPersistentFile* file) {
  CRTFObject::Load(file);
  for (std::int32_t* v : {&width_, &left_, &top_, &right_, &bottom_}) *v = GetInt(file);
  LoadChildList(file);
}

void CRTFCell::WriteRTF(CRTFDocument& document, CRTFFile& file) const {
  file.WriteString(R"(\pard \intbl )");
  WriteChildren(document, file, true);
  // Written for an empty cell as well: the row definition announces one cell per child, and each
  // needs its \cell.
  file.WriteString(R"(\cell )");
}

// Within the constructor this call reaches CRTFRow's own AddChild, so a first child that is no
// cell is refused here too.
CRTFRow::CRTFRow(std::unique_ptr<CRTFObject> first) { AddChild(std::move(first)); }

void CRTFRow::AddChild(std::unique_ptr<CRTFObject> child) {
  // A row defines one cell per child; anything else would leave the table malformed.
  if (dynamic_cast<CRTFCell*>(child.get()) != nullptr) CRTFContainer::AddChild(std::move(child));
}

void CRTFRow::Store(CPersistentFile* file) const {
  CRTFObject::Store(file);
  StoreChildList(file);
}

void CRTFRow::Load(CPersistentFile* file) {
  CRTFObject::Load(file);
  LoadChildList(file);
  // LoadChildList fills the list directly, past the check in AddChild, so the loaded children are
  // moved out and added again one by one. The clear makes sure the moved-from list is empty before
  // that.
  RTFChildren loaded = std::move(children_);
  children_.clear();
  for (auto& child : loaded) AddChild(std::move(child));
}

// The whole row definition has to come before the contents of the cells. \cellx takes the right
// edge and not the width, so the widths are summed: 1000, 2000 and 1500 give 1000, 3000 and 4500.
void CRTFRow::WriteRTF(CRTFDocument& document, CRTFFile& file) const {
  std::string definition = R"(\trowd)";
  int edge = 0;
  for (const auto& child : children_) {
    // The unchecked cast relies on AddChild and Load letting nothing but cells into the list.
    const auto& cell = static_cast<const CRTFCell&>(*child);
    edge += cell.Width();
    definition += cell.BorderWords();
    definition += rtf::Format(R"(\cellx%d)", edge);
  }
  file.WriteString(definition);
  // The flag is not needed for the cells; each cell sets it on its own children.
  WriteChildren(document, file, false);
  // \row ends the row while still inside the table; the last \pard then takes the next paragraph
  // out of it.
  file.WriteString(R"(\pard \intbl \row \pard )");
}
