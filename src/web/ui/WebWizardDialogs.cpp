/*
 * Runs the wizard that gathers choices for a family web site and then has the site written. The
 * setup page stores its settings in the profile and only then builds the finish page, which reads
 * the profile again; that store is how the choices pass between them. The finish page opens small
 * dialogs for the title, HTML and file options, checks the target folder, and runs the site writer
 * while it is still open. The setup page hands on its WebWizardContext, so a newly chosen starting
 * person or selection reaches the second page. A Back result returns to the setup page, which is
 * still open.
 */
#include "WebWizardDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <filesystem>

#include "CodePage.h"
#include "DbCalls.h"
#include "DbCodes.h"
#include "FileDialogRun.h"
#include "FindRecordDialog.h"
#include "IndividualNode.h"
#include "IndividualRecord.h"
#include "PlainText.h"
#include "Ports.h"
#include "QtPorts.h"
#include "StringIds.h"
#include "StringTable.h"
#include "WebFiles.h"
#include "WebSiteWriter.h"

namespace {

std::string S(unsigned id) { return res::LoadString(id); }

// Replaces just the first %s, and returns a text without one unchanged. The value is inserted as
// it is and not scanned again, so a percent sign in a path stays literal: "Replace %s?" with
// "smith" gives "Replace smith?".
std::string Format1(std::string text, const std::string& value) {
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// A Yes/No question; a question whose Yes destroys something passes
// kMbDefButton2 as extra, so that Enter answers No.
int Ask(const std::string& text, const std::string& caption, unsigned extra = 0) {
  return plat::MessageBox(text, caption, plat::kMbYesNo | plat::kMbIconQuestion | extra);
}
void Warn(const std::string& text, const std::string& caption) {
  plat::MessageBox(text, caption, plat::kMbOk | plat::kMbIconExclamation);
}

// Registers the widget under its id, so that later calls by id can reach it, and returns the typed
// pointer so that creating it and placing it in a layout fit in one expression.
template <class W>
W* Add(fw::CDialogBase* dialog, int id, W* widget) {
  return dialog->AddControl(id, widget);
}

// With a buddy, the letter after & becomes a shortcut that moves the focus to that widget. The
// widget therefore has to exist before its label is made.
QLabel* Label(const std::string& text, QWidget* buddy = nullptr) {
  auto* label = new QLabel(fw::ToQString(text));
  if (buddy) label->setBuddy(buddy);
  return label;
}

}  // namespace

// An empty result doubles as "no usable person": it is returned for a RIN of 0 or less, without
// touching the database, and for a record that cannot be read. The setup page relies on this to
// decide whether a starting person is valid.
std::string WebPersonName(std::int32_t rin) {
  CIndividualRecord record;
  if (rin <= 0 || DbGetRecord(rin, db::kIndividual, &record) != 1) return {};
  CIndividualNode node(record, 0, 0, 0, nullptr);
  return node.FormatName(0, CIndividualNode::kMaxNameChars, 0, nullptr);
}

// ---- Advanced HTML ----

CWebAdvancedHtmlDialog::CWebAdvancedHtmlDialog(QWidget* parent) : fw::CDialogBase(parent) {
  setWindowTitle(QStringLiteral("Web Page - Advanced HTML"));
  auto* layout = new QVBoxLayout(this);
  auto* link = Add(this, kIdcBackLink, new QLineEdit);
  auto* text = Add(this, kIdcBackLinkText, new QLineEdit);
  auto* header = Add(this, kIdcHeader, new QPlainTextEdit);
  auto* footer = Add(this, kIdcFooter, new QPlainTextEdit);
  layout->addWidget(Label("&URL of page to link back to:", link));
  layout->addWidget(link);
  layout->addWidget(Label("&Text of link back:", text));
  layout->addWidget(text);
  layout->addWidget(Label("HT&ML code to appear on top of each page:", header));
  layout->addWidget(header);
  layout->addWidget(Label("HTM&L code to appear on bottom of each page:", footer));
  layout->addWidget(footer);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(460, 380);
}

// With save true the controls are copied into the members, with save false the members into the
// controls. The caller fills the members before exec() and reads them after an OK.
bool CWebAdvancedHtmlDialog::DoDataExchange(bool save) {
  ExchangeText(save, kIdcBackLink, backLink);
  ExchangeText(save, kIdcBackLinkText, backLinkText);
  ExchangeText(save, kIdcHeader, header);
  ExchangeText(save, kIdcFooter, footer);
  return true;
}

void CWebAdvancedHtmlDialog::OnOK() {
  UpdateData(true);
  // The address and the text of the link are judged together as a pair. A bad pair leaves the
  // dialog open with what was typed, and nothing is stored.
  if (!web::BackLinkPairValid(backLink, backLinkText)) {
    Warn(S(res::kIdsBackLinkPair), fw::FromQString(windowTitle()));
    return;
  }
  // A temporary settings object carries just these four fields to the profile. Its other fields
  // hold defaults, so no other group of settings may be written from it.
  web::WebSettings s;
  s.backLink = backLink;
  s.backLinkText = backLinkText;
  s.header = header;
  s.footer = footer;
  s.WriteAdvancedHtml(plat::Profile());
  // OnAdvancedHtml copies the fields back only when it sees this result, by which time they are
  // already in the profile.
  EndDialog(fw::kIdOk);
}

// ---- Advanced Options ----

CWebAdvancedOptionsDialog::CWebAdvancedOptionsDialog(QWidget* parent) : fw::CDialogBase(parent) {
  setWindowTitle(QStringLiteral("Web Page - Advanced Options"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* edit = Add(this, kIdcPrefix, new QLineEdit);
  edit->setMaxLength(3);
  row->addWidget(Label("3-character &file prefix:", edit));
  row->addWidget(edit);
  layout->addLayout(row);
  layout->addWidget(Add(this, kIdcOptIndex, new QCheckBox("Use 'Index.htm' as &start page")));
  layout->addWidget(Add(this, kIdcOptFolder, new QCheckBox("Use 'Images' &folder")));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // The button box creates the OK button itself, so it is registered by hand; OnPrefixChanged
  // needs the id to enable and disable it.
  RegisterControl(fw::kIdOk, buttons->button(QDialogButtonBox::Ok));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  connect(edit, &QLineEdit::textChanged, this, [this] { OnPrefixChanged(); });
}

void CWebAdvancedOptionsDialog::OnInitDialog() {
  fw::CDialogBase::OnInitDialog();
  // Sets the OK button for the starting text. If the prefix is empty from the start, the edit
  // never changes and textChanged would not fire.
  OnPrefixChanged();
}

void CWebAdvancedOptionsDialog::OnPrefixChanged() {
  EnableControl(fw::kIdOk, !GetControlText(kIdcPrefix).empty());
}

bool CWebAdvancedOptionsDialog::DoDataExchange(bool save) {
  ExchangeText(save, kIdcPrefix, prefix);
  ExchangeCheck(save, kIdcOptIndex, optIndex);
  ExchangeCheck(save, kIdcOptFolder, optFolder);
  // A second guard behind the disabled OK button: an empty prefix makes the exchange fail,
  // whichever way the save was started.
  if (save && prefix.empty()) return false;
  return true;
}

// ---- the title ----

CWebTitleDialog::CWebTitleDialog(const std::string& caption, const std::string& name,
                                 QWidget* parent)
    : fw::CDialogBase(parent), name_(name) {
  setWindowTitle(fw::ToQString(caption + " Title"));
  auto* grid = new QGridLayout(this);
  auto* prefixEdit = Add(this, kIdcPrefix, new QLineEdit);
  auto* suffixEdit = Add(this, kIdcSuffix, new QLineEdit);
  auto* use = Add(this, kIdcUseName, new QCheckBox("Use &name"));
  auto* sample = Add(this, kIdcSample, new QLabel);
  sample->setWordWrap(true);
  grid->addWidget(Label("&Prefix:", prefixEdit), 0, 0);
  grid->addWidget(prefixEdit, 0, 1);
  grid->addWidget(use, 1, 1);
  grid->addWidget(Label("&Suffix:", suffixEdit), 2, 0);
  grid->addWidget(suffixEdit, 2, 1);
  grid->addWidget(sample, 3, 0, 1, 2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  grid->addWidget(buttons, 4, 0, 1, 2);
  for (QLineEdit* e : {prefixEdit, suffixEdit})
    connect(e, &QLineEdit::textChanged, this, [this] { ShowSample(); });
  connect(use, &QCheckBox::toggled, this, [this] { ShowSample(); });
  resize(420, 0);
}

// The dialog serves both ancestor and descendant sites, but always presents its values as an
// ancestor title. Prefix and suffix go into the matching anc fields, so SiteTitle puts the text
// together in one way for both kinds, and the caller alone decides under which keys the parts are
// saved.
std::string CWebTitleDialog::Title() const {
  web::WebSettings s;
  s.type = web::kSiteAncestors;
  s.useName = useName != 0;
  s.ancPrefix = prefix;
  s.ancSuffix = suffix;
  return web::SiteTitle(s, name_);
}

bool CWebTitleDialog::DoDataExchange(bool save) {
  ExchangeCheck(save, kIdcUseName, useName);
  ExchangeText(save, kIdcPrefix, prefix);
  ExchangeText(save, kIdcSuffix, suffix);
  return true;
}

void CWebTitleDialog::OnInitDialog() {
  fw::CDialogBase::OnInitDialog();
  ShowSample();
}

// Title() works from the members, not the controls, so the three members are refreshed first. The
// sample is then the same text that the caller gets from Title() for these values.
void CWebTitleDialog::ShowSample() {
  useName = GetCheck(kIdcUseName);
  prefix = GetControlText(kIdcPrefix);
  suffix = GetControlText(kIdcSuffix);
  SetControlText(kIdcSample, Title());
}

// ---- the second page ----

CWebPageFinishPage::CWebPageFinishPage(WebWizardContext& context, QWidget* parent)
    : fw::CDialogBase(parent), context_(context) {
  // The setup page has written its choices before this constructor runs, so reading the profile
  // here picks them up. The introduction and background are held as separate working copies, and
  // OnFinish is what stores them.
  settings_ = web::WebSettings::Read(plat::Profile());
  introduction_ = settings_.Introduction();
  background_ = settings_.background;
  setWindowTitle(fw::ToQString(S(res::kIdsCreateWebPage)));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto* description = Add(this, kIdcDescription, new QLineEdit);
  description->setMaxLength(80);
  auto* folder = Add(this, kIdcFolder, new QLineEdit);
  folder->setMaxLength(256);
  auto* path = Add(this, kIdcPath, new QLabel);
  path->setMinimumWidth(360);
  grid->addWidget(Label("Web page &description:", description), 0, 0);
  grid->addWidget(description, 0, 1);
  grid->addWidget(Label("Local web page fo&lder:", folder), 1, 0);
  grid->addWidget(folder, 1, 1);
  grid->addWidget(Label("Local web page path:"), 2, 0);
  grid->addWidget(path, 2, 1);
  layout->addLayout(grid);

  // The fixed title with its Edit button and the free title box share this row. OnInitDialog shows
  // one or the other, depending on the type of site.
  auto* titleBox = new QGroupBox(QStringLiteral("Title of Page"));
  auto* titleRow = new QHBoxLayout(titleBox);
  auto* title = Add(this, kIdcTitle, new QLabel);
  title->setWordWrap(true);
  auto* custom = Add(this, kIdcCustomTitle, new QLineEdit);
  custom->setMaxLength(256);
  auto* editTitle = Add(this, kIdcEditTitle, new QPushButton(QStringLiteral("&Edit")));
  titleRow->addWidget(title, 1);
  titleRow->addWidget(custom, 1);
  titleRow->addWidget(editTitle);
  layout->addWidget(titleBox);

  auto* backgroundBox = new QGroupBox(QStringLiteral("Background"));
  auto* backgroundRow = new QHBoxLayout(backgroundBox);
  backgroundRow->addWidget(new QLabel(QStringLiteral("Current image:")));
  backgroundRow->addWidget(Add(this, kIdcBackground, new QLabel), 1);
  auto* select = Add(this, kIdcSelectBackground, new QPushButton(QStringLiteral("&Select")));
  auto* clear = Add(this, kIdcClearBackground, new QPushButton(QStringLiteral("&Clear")));
  backgroundRow->addWidget(select);
  backgroundRow->addWidget(clear);
  layout->addWidget(backgroundBox);

  auto* intro = Add(this, kIdcIntroduction, new QPlainTextEdit);
  layout->addWidget(Label("&Introduction:", intro));
  layout->addWidget(intro, 1);

  auto* advanced = new QHBoxLayout;
  auto* options =
      Add(this, kIdcAdvancedOptions, new QPushButton(QStringLiteral("Advanced &Options")));
  auto* html = Add(this, kIdcAdvancedHtml, new QPushButton(QStringLiteral("Advanced HT&ML")));
  advanced->addWidget(options);
  advanced->addWidget(html);
  advanced->addStretch(1);
  layout->addLayout(advanced);

  auto* buttons = new QHBoxLayout;
  auto* back = Add(this, kIdcBack, new QPushButton(QStringLiteral("< &Back")));
  auto* finish = Add(this, kIdcFinish, new QPushButton(QStringLiteral("&Finish")));
  auto* cancel = Add(this, fw::kIdCancel, new QPushButton(QStringLiteral("Cancel")));
  finish->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(back);
  buttons->addWidget(finish);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // textEdited fires for the user's typing but not for text set by code. OnDescriptionChange can
  // therefore fill in the folder box without OnFolderChange taking that for a name typed by the
  // user.
  connect(description, &QLineEdit::textEdited, this, [this] { OnDescriptionChange(); });
  connect(folder, &QLineEdit::textEdited, this, [this] { OnFolderChange(); });
  connect(editTitle, &QPushButton::clicked, this, [this] { OnEditTitle(); });
  connect(select, &QPushButton::clicked, this, [this] { OnSelectBackground(); });
  // Clears the working copy and the display; the stored background changes only if OnFinish gets
  // as far as writing it.
  connect(clear, &QPushButton::clicked, this, [this] {
    background_.clear();
    ShowBackground();
  });
  connect(options, &QPushButton::clicked, this, [this] { OnAdvancedOptions(); });
  connect(html, &QPushButton::clicked, this, [this] { OnAdvancedHtml(); });
  // Back has its own result, distinct from OK and Cancel, because the setup page stays open for it
  // and closes for the others.
  connect(back, &QPushButton::clicked, this, [this] { EndDialog(kResultBack); });
  connect(finish, &QPushButton::clicked, this, [this] { OnFinish(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(560, 520);
}

bool CWebPageFinishPage::DoDataExchange(bool save) {
  ExchangeText(save, kIdcDescription, description_);
  ExchangeText(save, kIdcIntroduction, introduction_);
  if (save) {
    // The free title box counts only for a site of selected individuals. For the other types it is
    // hidden, and reading it would overwrite the title built from prefix, name and suffix.
    if (settings_.type == web::kSiteSelected) title_ = GetControlText(kIdcCustomTitle);
  } else {
    SetControlText(kIdcFolder, folder_.Folder());
    SetControlText(kIdcCustomTitle, title_);
  }
  return true;
}

// Prepares the name, title and base folder before the base class call, so that they are ready when
// the controls are loaded. The background and path displays are refreshed last, since
// UpdateSitePath depends on both base_ and the folder name.
void CWebPageFinishPage::OnInitDialog() {
  startName_ = WebPersonName(context_.startRin);
  const bool selected = settings_.type == web::kSiteSelected;
  title_ = web::SiteTitle(settings_, startName_);
  SetControlText(kIdcTitle, title_);
  ShowControl(kIdcTitle, !selected);
  ShowControl(kIdcEditTitle, !selected);
  ShowControl(kIdcCustomTitle, selected);
  // The candidate folders are handed over in a fixed order: web, documents, data, family. The
  // result may be empty, which UpdateSitePath allows for and OnFinish reports.
  base_ = web::ChooseWebBase(context_.webFolder, context_.documentsFolder, context_.dataFolder,
                             context_.familyFolder);
  fw::CDialogBase::OnInitDialog();
  ShowBackground();
  UpdateSitePath();
}

// Passes the description to folder_ and then shows whatever folder name it now holds, so the
// object and not this page decides how the two are related.
void CWebPageFinishPage::OnDescriptionChange() {
  description_ = GetControlText(kIdcDescription);
  folder_.DescriptionChanged(description_);
  SetControlText(kIdcFolder, folder_.Folder());
  UpdateSitePath();
}

// The typed name goes to folder_ as one the user chose. The box is not written back, which would
// disturb the cursor while typing.
void CWebPageFinishPage::OnFolderChange() {
  folder_.FolderTyped(GetControlText(kIdcFolder));
  UpdateSitePath();
}

// Rebuilds the path shown to the user: base "/home/docs" and folder "smith" give
// "/home/docs/web/smith". It stays empty while either part is missing. This is a preview, and
// OnFinish replaces it with the path that MakeSitePath has checked.
void CWebPageFinishPage::UpdateSitePath() {
  sitePath_.clear();
  if (!folder_.Folder().empty() && !base_.empty())
    sitePath_ = base_ + "/web/" + plat::AnsiToUtf8(folder_.Folder());
  auto* label = Control<QLabel>(kIdcPath);
  const QString full = QString::fromStdString(sitePath_);
  // A long path is shortened in the middle, so both its start and the site folder stay visible;
  // the tooltip carries the full text.
  label->setText(QFontMetrics(label->font()).elidedText(full, Qt::ElideMiddle, label->width()));
  label->setToolTip(fw::PlainToolTip(full));
  // Only the folder name controls the Finish button. A missing base leaves it enabled, and
  // OnFinish then explains the problem in a message.
  EnableControl(kIdcFinish, !folder_.Folder().empty());
}

// Reads the path back from the widget and not from sitePath_. The visible text may be shortened,
// so it cannot be used, and parsing the tooltip as HTML turns escapes such as &amp; back into
// plain characters.
std::string CWebPageFinishPage::SitePathText() const {
  // The label's tooltip holds the whole path, escaped.
  QTextDocument tip;
  tip.setHtml(Control<QLabel>(kIdcPath)->toolTip());
  return tip.toPlainText().toStdString();
}

// The background path is kept in UTF-8 and converted just for display. Call this after each change
// to background_, as it also decides whether there is anything to clear.
void CWebPageFinishPage::ShowBackground() {
  SetControlText(kIdcBackground,
                 background_.empty() ? std::string("None") : plat::Utf8ToAnsi(background_));
  EnableControl(kIdcClearBackground, !background_.empty());
}

// Edits the title parts for an ancestor or descendant site. Two cases are enough, because
// OnInitDialog hides the Edit button for selected individuals.
void CWebPageFinishPage::OnEditTitle() {
  const bool ancestors = settings_.type == web::kSiteAncestors;
  CWebTitleDialog dialog(
      S(res::kIdsWebPage) + " - " + S(ancestors ? res::kIdsAncestors : res::kIdsDescendants),
      startName_, this);
  dialog.useName = settings_.useName;
  dialog.prefix = ancestors ? settings_.ancPrefix : settings_.descPrefix;
  dialog.suffix = ancestors ? settings_.ancSuffix : settings_.descSuffix;
  if (dialog.exec() != fw::kIdOk) return;
  // An accepted title is stored at once, under keys that differ by site type, so it survives a
  // later Back or Cancel. The copy in settings_ is updated too, so that opening the dialog again
  // shows the new values.
  plat::ProfilePort& p = plat::Profile();
  settings_.useName = dialog.useName != 0;
  p.SetInt(web::kWebSection, "UseName", dialog.useName);
  p.SetString(web::kWebSection, ancestors ? "AncPrefix" : "DescPrefix", dialog.prefix);
  p.SetString(web::kWebSection, ancestors ? "AncSuffix" : "DescSuffix", dialog.suffix);
  (ancestors ? settings_.ancPrefix : settings_.descPrefix) = dialog.prefix;
  (ancestors ? settings_.ancSuffix : settings_.descSuffix) = dialog.suffix;
  title_ = dialog.Title();
  SetControlText(kIdcTitle, title_);
}

void CWebPageFinishPage::OnSelectBackground() {
  std::string chosen;
  // If a chooser function has been set it replaces the file dialog, and an empty string from it
  // means that nothing was picked.
  if (chooseBackground) {
    chosen = chooseBackground();
  } else {
    // The dialog starts at the current image if there is one, and otherwise in the backgrnd folder
    // below the program's web folder.
    const QString start = background_.empty() ? fw::ToQPath(context_.programWebFolder + "/backgrnd")
                                              : fw::ToQPath(background_);
    QFileDialog dialog(this, QStringLiteral("Open Photo File for Web Page Background Image"), start,
                       QStringLiteral("Pictures (*.jpg *.jpeg *.gif *.png *.bmp);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (fw::RunFileDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      chosen = fw::FromQPath(dialog.selectedFiles().front());
  }
  // Cancelling leaves the previous background in place; removing it takes the Clear button.
  if (chosen.empty()) return;
  background_ = chosen;
  ShowBackground();
  std::string ext = std::filesystem::path(chosen).extension().string();
  // The cast to unsigned char is required, because tolower is undefined for negative values and a
  // char above 127 may be negative.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A bitmap brings up a notice but stays selected. Whether the file counts as a picture at all is
  // tested in OnFinish.
  if (ext == ".bmp")
    plat::MessageBox(S(res::kIdsBmpWarning), S(res::kIdsCreateWebPage),
                     plat::kMbOk | plat::kMbIconInformation);
}

// Nothing is written to the profile here because the dialog has already done so in its own OnOK.
// The copies keep settings_ in step, so the dialog shows the new values when it is opened again.
void CWebPageFinishPage::OnAdvancedHtml() {
  CWebAdvancedHtmlDialog dialog(this);
  dialog.backLink = settings_.backLink;
  dialog.backLinkText = settings_.backLinkText;
  dialog.header = settings_.header;
  dialog.footer = settings_.footer;
  if (dialog.exec() != fw::kIdOk) return;
  settings_.backLink = dialog.backLink;
  settings_.backLinkText = dialog.backLinkText;
  settings_.header = dialog.header;
  settings_.footer = dialog.footer;
}

// Unlike the HTML dialog, this one only collects values, so the profile is written here after an
// OK. OnFinish needs that write, as it reads the settings from the profile again for the writer.
void CWebPageFinishPage::OnAdvancedOptions() {
  CWebAdvancedOptionsDialog dialog(this);
  dialog.prefix = settings_.filePrefix;
  dialog.optIndex = settings_.optIndex;
  dialog.optFolder = settings_.optFolder;
  if (dialog.exec() != fw::kIdOk) return;
  settings_.filePrefix = dialog.prefix;
  settings_.optIndex = dialog.optIndex != 0;
  settings_.optFolder = dialog.optFolder != 0;
  settings_.WriteAdvancedOptions(plat::Profile());
}

// Checks everything before the writer starts, since the writer replaces the folder's contents.
// Each failed check or refused question returns with the page still open, so the user can correct
// the entry and press Finish again.
void CWebPageFinishPage::OnFinish() {
  // Without a callback there is no password to ask for. The check comes first, so a refusal leaves
  // both the profile and the disk untouched.
  if (context_.checkEditPassword && !context_.checkEditPassword()) return;
  UpdateData(true);
  settings_.Introduction() = introduction_;
  plat::ProfilePort& p = plat::Profile();
  // Each site type keeps its own introduction: one typed for a descendants site is stored under
  // "DescIntro" and does not replace the ancestors' text. It is saved before the folder checks, so
  // it is kept even if one of them fails.
  const char* introKey = settings_.type == web::kSiteAncestors     ? "AncIntro"
                         : settings_.type == web::kSiteDescendants ? "DescIntro"
                                                                   : "CustIntro";
  p.SetString(web::kWebSection, introKey, introduction_);
  if (settings_.type == web::kSiteSelected) p.SetString(web::kWebSection, "CustPrefix", title_);

  std::string checked;
  // The checked path is used for the disk tests below and becomes the final sitePath_. An empty
  // folder name or missing base gets one message, any other rejected name another.
  const web::SitePathCheck check = web::MakeSitePath(base_, folder_.Folder(), checked);
  if (check == web::SitePathCheck::kEmpty || check == web::SitePathCheck::kNoBase) {
    Warn(S(res::kIdsNoFolder), S(res::kIdsNoFolderCaption));
    GetControl(kIdcFolder)->setFocus();
    return;
  }
  if (check != web::SitePathCheck::kOk) {
    Warn(S(res::kIdsBadFolderName), S(res::kIdsNoFolderCaption));
    GetControl(kIdcFolder)->setFocus();
    return;
  }
  std::error_code ec;
  // symlink_status looks at the link itself and not at its target. A link to a directory is
  // therefore not a directory here and is refused, rather than having the contents of its target
  // replaced. The error_code form reports failure without throwing.
  const auto status = std::filesystem::symlink_status(checked, ec);
  if (std::filesystem::exists(status)) {
    if (!std::filesystem::is_directory(status)) {
      Warn(Format1(S(res::kIdsFileExists), plat::Utf8ToAnsi(checked)),
           S(res::kIdsFileExistsCaption));
      GetControl(kIdcFolder)->setFocus();
      return;
    }
    // Writing the site deletes whatever the folder holds, site or not.
    if (Ask(Format1(S(res::kIdsFolderReplaceQuestion), plat::Utf8ToAnsi(checked)),
            S(res::kIdsFolderExistsCaption), plat::kMbDefButton2) != plat::kIdYes) {
      GetControl(kIdcFolder)->setFocus();
      return;
    }
  }
  // An empty title is allowed, but only after the user confirms it.
  if (title_.empty() &&
      Ask(S(res::kIdsNoTitleQuestion), S(res::kIdsNoTitleCaption)) != plat::kIdYes)
    return;
  // No background at all is fine, but a chosen file must be a picture. The profile entry is
  // written only after this test, so a rejected file is not remembered.
  if (!background_.empty() && !web::IsPictureFile(background_)) {
    Warn(S(res::kIdsBadBackground), S(res::kIdsBadBackgroundCaption));
    return;
  }
  p.SetString(web::kWebSection, "Background", background_);
  web::WebIcons icons;
  // The e-mail option is passed along with the icon folder. Missing icons do not stop the run if
  // the user agrees to go on without them.
  if (!web::FindWebIcons(context_.programWebFolder, settings_.email, icons) &&
      Ask(S(res::kIdsIconsMissing), S(res::kIdsIconsMissingCaption)) != plat::kIdYes)
    return;

  web::WebSiteRequest request;
  request.startRin = context_.startRin;
  request.description = description_;
  request.webBase = base_;
  request.folderName = folder_.Folder();
  request.title = title_;
  request.introduction = introduction_;
  request.background = background_;
  request.icons = icons;
  request.selection = context_.selection;
  request.preparer = context_.preparer;
  request.today = context_.today;
  request.familyPath = context_.familyPath;
  request.capitalSurnames = context_.capSurname;
  // The writer gets the settings as stored, not the page's settings_. A new option on this page
  // must therefore be written to the profile before this line, or the site is built without it.
  web::WebSettings settings = web::WebSettings::Read(p);
  // Each override cursor has to be matched by one restore, so there must be no return between the
  // two calls. The inner block also makes sure that the writer is destroyed before the cursor
  // changes back.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  web::WebRunResult result;
  {
    web::CWebSiteWriter writer(settings, request);
    result = writer.Run();
  }
  QApplication::restoreOverrideCursor();
  if (result == web::WebRunResult::kNothing || result == web::WebRunResult::kFolderUnusable)
    return;  // the page stays open; the writer has said why
  sitePath_ = checked;
  // A result other than kComplete that gets this far closes the wizard as cancelled, so the setup
  // page shows no completion message and does not offer the browser.
  EndDialog(result == web::WebRunResult::kComplete ? fw::kIdOk : fw::kIdCancel);
}

// ---- the first page ----

CWebPageSetupPage::CWebPageSetupPage(WebWizardContext& context, QWidget* parent)
    : fw::CDialogBase(parent), context_(context) {
  // The settings object is edited in place: some clicks change it at once, and DoDataExchange
  // fills in the rest. The profile is untouched until OnOK writes it, so Cancel discards the
  // changes.
  settings = web::WebSettings::Read(plat::Profile());
  setWindowTitle(fw::ToQString(S(res::kIdsCreateWebPage)));
  auto* layout = new QGridLayout(this);

  auto* typeBox = new QGroupBox(QStringLiteral("&Type of Page"));
  auto* typeLayout = new QVBoxLayout(typeBox);
  typeLayout->addWidget(Add(this, kIdcAncestors, new QRadioButton(QStringLiteral("Ancestors"))));
  typeLayout->addWidget(
      Add(this, kIdcDescendants, new QRadioButton(QStringLiteral("Descendants"))));
  typeLayout->addWidget(
      Add(this, kIdcSelected, new QRadioButton(QStringLiteral("Selected individuals"))));
  layout->addWidget(typeBox, 0, 0);

  auto* personBox = Add(this, kIdcPersonBox, new QGroupBox(QStringLiteral("Starting Person")));
  auto* personLayout = new QVBoxLayout(personBox);
  auto* person = Add(this, kIdcPerson, new QLabel);
  person->setMinimumWidth(220);
  personLayout->addWidget(person);
  auto* search = Add(this, kIdcSearch, new QPushButton(QStringLiteral("&Search...")));
  personLayout->addWidget(search, 0, Qt::AlignLeft);
  layout->addWidget(personBox, 0, 1);

  auto* notesBox = new QGroupBox(QStringLiteral("&Notes"));
  auto* notes = new QGridLayout(notesBox);
  notes->addWidget(Add(this, kIdcSource, new QCheckBox(QStringLiteral("Source notes"))), 0, 0);
  notes->addWidget(Add(this, kIdcActText, new QCheckBox(QStringLiteral("Actual text"))), 1, 0);
  notes->addWidget(Add(this, kIdcComments, new QCheckBox(QStringLiteral("Comments"))), 2, 0);
  notes->addWidget(Add(this, kIdcGenrl, new QCheckBox(QStringLiteral("General notes"))), 0, 1);
  notes->addWidget(Add(this, kIdcMarked, new QCheckBox(QStringLiteral("Marked (!) only"))), 1, 1);
  auto* present = new QHBoxLayout;
  present->addWidget(Add(this, kIdcEmbed, new QRadioButton(QStringLiteral("Embed"))));
  present->addWidget(Add(this, kIdcLink, new QRadioButton(QStringLiteral("Link"))));
  notes->addLayout(present, 2, 1);
  layout->addWidget(notesBox, 1, 0, 1, 2);

  auto* otherBox = new QGroupBox(QStringLiteral("Other Options"));
  auto* other = new QGridLayout(otherBox);
  other->addWidget(Add(this, kIdcGedcom, new QCheckBox(QStringLiteral("Include &GEDCOM file"))), 0,
                   0);
  auto* version = new QHBoxLayout;
  version->addWidget(Add(this, kIdcVersion4, new QRadioButton(QStringLiteral("Version &4"))));
  version->addWidget(Add(this, kIdcVersion5, new QRadioButton(QStringLiteral("Version &5"))));
  other->addLayout(version, 0, 1);
  other->addWidget(Add(this, kIdcAddress, new QCheckBox(QStringLiteral("Your name/&address"))), 1,
                   0);
  other->addWidget(Add(this, kIdcEmail, new QCheckBox(QStringLiteral("Your &e-mail address"))), 1,
                   1);
  other->addWidget(Add(this, kIdcRelInd, new QCheckBox(QStringLiteral("Parent links"))), 2, 0);
  other->addWidget(
      Add(this, kIdcParInd, new QCheckBox(QStringLiteral("Multiple parent indicators"))), 2, 1);
  other->addWidget(
      Add(this, kIdcOtherEv, new QCheckBox(QStringLiteral("Include \"other\" events"))), 3, 0);
  auto* gens = new QHBoxLayout;
  auto* gensEdit = Add(this, kIdcMaxGens, new QLineEdit);
  gensEdit->setMaxLength(3);
  gensEdit->setMaximumWidth(60);
  gens->addWidget(Label("Number of generations:", gensEdit));
  gens->addWidget(gensEdit);
  gens->addStretch(1);
  other->addLayout(gens, 3, 1);
  other->addWidget(Add(this, kIdcDups, new QCheckBox(QStringLiteral("Continue &duplicate lines"))),
                   4, 0);
  other->addWidget(
      Add(this, kIdcLive, new QCheckBox(QStringLiteral("Hide details for the l&iving"))), 4, 1);
  other->addWidget(Add(this, kIdcDoName, new QCheckBox(QStringLiteral("Sho&w names"))), 5, 1);
  other->addWidget(
      Add(this, kIdcPlaces, new QCheckBox(QStringLiteral("Include &places in name index"))), 5, 0);
  other->addWidget(Add(this, kIdcZel, new QCheckBox(QStringLiteral("Include &ZEL data"))), 6, 0);
  layout->addWidget(otherBox, 2, 0, 1, 2);

  auto* mediaBox = new QGroupBox(QStringLiteral("&Multimedia"));
  auto* media = new QGridLayout(mediaBox);
  media->addWidget(Add(this, kIdcPhotosNone, new QRadioButton(QStringLiteral("None"))), 0, 0);
  media->addWidget(
      Add(this, kIdcPhotosDefault, new QRadioButton(QStringLiteral("Default image only"))), 1, 0);
  media->addWidget(Add(this, kIdcPhotosFull, new QRadioButton(QStringLiteral("Full scrapbook"))), 2,
                   0);
  media->addWidget(Add(this, kIdcVideo, new QCheckBox(QStringLiteral("&Video clips"))), 1, 1);
  media->addWidget(Add(this, kIdcAudio, new QCheckBox(QStringLiteral("A&udio clips"))), 2, 1);
  layout->addWidget(mediaBox, 3, 0, 1, 2);

  auto* buttons = new QHBoxLayout;
  auto* next = Add(this, kIdcNext, new QPushButton(QStringLiteral("Ne&xt >")));
  auto* cancel = Add(this, fw::kIdCancel, new QPushButton(QStringLiteral("Cancel")));
  next->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(next);
  buttons->addWidget(cancel);
  layout->addLayout(buttons, 4, 0, 1, 2);

  const std::pair<int, int> types[] = {{kIdcAncestors, web::kSiteAncestors},
                                       {kIdcDescendants, web::kSiteDescendants},
                                       {kIdcSelected, web::kSiteSelected}};
  // clicked comes from the user and not from setting a button in code, so loading the page does
  // not trigger these handlers. The type is copied into t because a structured binding cannot be
  // captured directly before C++20.
  for (const auto& [id, type] : types)
    connect(Control<QRadioButton>(id), &QRadioButton::clicked, this,
            [this, t = type] { OnType(t); });
  // These two boxes update settings right away because ApplyEnabling works from settings and not
  // from the controls. The other check boxes are read when the page is saved.
  for (int id : {kIdcSource, kIdcGenrl})
    connect(Control<QCheckBox>(id), &QCheckBox::clicked, this, [this, id] {
      (id == kIdcSource ? settings.source : settings.genrl) = GetCheck(id) != 0;
      ApplyEnabling();
    });
  // The values follow the order of the radio group in DoDataExchange, where 2 (full scrapbook) is
  // also what makes the video and audio boxes count. Change both places together.
  const std::pair<int, int> photos[] = {
      {kIdcPhotosNone, 0}, {kIdcPhotosDefault, 1}, {kIdcPhotosFull, 2}};
  for (const auto& [id, value] : photos)
    connect(Control<QRadioButton>(id), &QRadioButton::clicked, this, [this, v = value] {
      settings.photos = v;
      ApplyEnabling();
    });
  connect(search, &QPushButton::clicked, this, [this] { OnSearch(); });
  connect(next, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// SetupPageEnabling holds the rules, and this method only applies them. Call it after each change
// to a setting they depend on. The ZEL box is hidden, not greyed out, when it does not apply.
void CWebPageSetupPage::ApplyEnabling() {
  const web::SetupEnabling e = web::SetupPageEnabling(settings, context_.showZel);
  EnableControl(kIdcActText, e.actualText);
  EnableControl(kIdcComments, e.comments);
  EnableControl(kIdcMarked, e.markedOnly);
  EnableControl(kIdcEmbed, e.embed);
  EnableControl(kIdcLink, e.link);
  EnableControl(kIdcDups, e.duplicates);
  EnableControl(kIdcVideo, e.video);
  EnableControl(kIdcAudio, e.audio);
  ShowControl(kIdcZel, e.zelShown);
}

void CWebPageSetupPage::OnInitDialog() {
  CenterWindow();
  startName_ = WebPersonName(context_.startRin);
  // A missing starting person brings up a message, but the page still opens so that one can be
  // searched for. OnOK repeats the test before it goes on.
  if (startName_.empty() && settings.type != web::kSiteSelected)
    plat::MessageBox(S(res::kIdsNoStartPerson), S(res::kIdsSearchForValid) + " " + S(res::kIdsRin),
                     plat::kMbOk | plat::kMbIconExclamation);
  fw::CDialogBase::OnInitDialog();
  ShowStartingPerson(settings.type == web::kSiteSelected);
  ApplyEnabling();
}

bool CWebPageSetupPage::DoDataExchange(bool save) {
  // ExchangeCheck works on an int while the settings hold bool, so the value takes a detour
  // through v. On a load v is merely written back, which leaves the setting as it was.
  auto flag = [&](int id, bool& value) {
    int v = value ? 1 : 0;
    ExchangeCheck(save, id, v);
    value = v != 0;
  };
  // The type has to be exchanged first, because the duplicates box and the generation limit
  // further down depend on it. On a save they must see the type just read.
  ExchangeRadio(save, {kIdcAncestors, kIdcDescendants, kIdcSelected}, settings.type);
  flag(kIdcSource, settings.source);
  flag(kIdcActText, settings.actText);
  flag(kIdcComments, settings.comments);
  flag(kIdcGenrl, settings.genrl);
  flag(kIdcMarked, settings.markedNotes);
  ExchangeRadio(save, {kIdcEmbed, kIdcLink}, settings.notePresent);
  flag(kIdcGedcom, settings.gedcom);
  ExchangeRadio(save, {kIdcVersion4, kIdcVersion5}, settings.gedType);
  flag(kIdcAddress, settings.address);
  flag(kIdcEmail, settings.email);
  flag(kIdcRelInd, settings.relInd);
  flag(kIdcParInd, settings.parInd);
  flag(kIdcOtherEv, settings.otherEv);
  flag(kIdcLive, settings.live);
  flag(kIdcDoName, settings.doName);
  flag(kIdcPlaces, settings.places);
  // Controls that do not apply are skipped, so on a save their settings keep the values they had.
  // For example, a descendants page does not change the stored duplicates option.
  if (context_.showZel) flag(kIdcZel, settings.zel);
  if (settings.type == web::kSiteAncestors) flag(kIdcDups, settings.dups);
  ExchangeRadio(save, {kIdcPhotosNone, kIdcPhotosDefault, kIdcPhotosFull}, settings.photos);
  // Tested after the photos group has been exchanged, so a save goes by the button that is
  // selected now.
  if (settings.photos == 2) {
    flag(kIdcVideo, settings.video);
    flag(kIdcAudio, settings.audio);
  }
  std::int32_t gens = settings.maxGens;
  // The number must lie between 1 and the limit for the current type. A value outside that range
  // fails the exchange, and OnOK then stops before anything is written to the profile.
  if (!ExchangeInt(save, kIdcMaxGens, gens, 1, web::MaxGenerationsFor(settings.type))) return false;
  settings.maxGens = gens;
  return true;
}

// The type is set before the refresh, since ApplyEnabling reads it from settings. The generation
// limit may differ for the new type, but it is checked only when the page is saved.
void CWebPageSetupPage::OnType(int type) {
  settings.type = type;
  ApplyEnabling();
  ShowStartingPerson(type == web::kSiteSelected);
}

// One group box serves two purposes, so its caption, text and button label are switched together.
// For selected individuals it shows the filter and a head count, otherwise the starting person.
void CWebPageSetupPage::ShowStartingPerson(bool selected) {
  if (selected) {
    std::string caption = "Filter";
    if (context_.hasFilterSet && !context_.filterName.empty())
      caption += " - " + context_.filterName;
    SetControlText(kIdcPersonBox, caption);
    long count = 0;
    // The selection is a flag for each RIN, so its size is not the number of people: {false, true,
    // false, true} shows "Individuals: 2".
    for (bool b : context_.selection) count += b ? 1 : 0;
    SetControlText(kIdcPerson, "Individuals: " + std::to_string(count));
    SetControlText(kIdcSearch, "&Select");
  } else {
    SetControlText(kIdcPersonBox, "Starting Person");
    SetControlText(kIdcPerson, startName_);
    SetControlText(kIdcSearch, "&Search");
  }
}

void CWebPageSetupPage::OnSearch() {
  if (settings.type == web::kSiteSelected) {
    // The callback receives the context itself and updates the selection in it. The display is
    // redrawn even if nothing changed.
    if (context_.selectIndividuals) context_.selectIndividuals(this, context_);
    ShowStartingPerson(true);
    return;
  }
  std::int32_t chosen = 0;
  if (context_.findPerson) {
    chosen = context_.findPerson(this, context_.startRin);
  } else {
    CFindRecordDialog dialog(this);
    dialog.find.number = context_.startRin;
    dialog.find.firstListOption = 0;  // a person is chosen here, not edited or deleted
    // A cancelled dialog, or one left in marriage mode, leaves chosen at 0, and the starting
    // person stays as it was.
    if (dialog.exec() == fw::kIdOk && !dialog.find.marriageMode) chosen = dialog.find.number;
  }
  if (chosen <= 0) return;
  // The new RIN goes into the context, where OnOK and the finish page look for it. The cached name
  // has to change with it, or the page would go on showing the previous person.
  context_.startRin = chosen;
  startName_ = WebPersonName(chosen);
  ShowStartingPerson(false);
}

void CWebPageSetupPage::OnOK() {
  if (!UpdateData(true)) return;
  // The ZEL box was not exchanged while hidden, so a value left from an earlier run is switched
  // off here before saving.
  if (!context_.showZel) settings.zel = false;
  // This must come before the finish page is built, because that page loads its settings from the
  // profile.
  settings.WriteSetupPage(plat::Profile());
  // Incomplete details do not block the wizard. Yes opens the preferences if a callback exists,
  // and either answer then carries on with the next step.
  if (settings.address && web::PreparerIncomplete(context_.preparer) &&
      Ask(S(res::kIdsAddressIncomplete), S(res::kIdsAddressCaption)) == plat::kIdYes &&
      context_.showPreferences)
    context_.showPreferences(3);
  if (settings.email && context_.preparer.email.empty() &&
      Ask(S(res::kIdsEmailIncomplete), S(res::kIdsEmailCaption)) == plat::kIdYes &&
      context_.showPreferences)
    context_.showPreferences(3);
  // The site needs someone to start from: at least one selected person, or a starting RIN that
  // still gives a name. If not, the page stays open.
  if (settings.type == web::kSiteSelected) {
    bool any = false;
    for (bool b : context_.selection) any = any || b;
    if (!any) {
      Warn(S(res::kIdsNoSelection), S(res::kIdsNoSelectionCaption));
      return;
    }
  } else if (WebPersonName(context_.startRin).empty()) {
    plat::MessageBox(S(res::kIdsNoStartPerson), S(res::kIdsSearchForValid) + " " + S(res::kIdsRin),
                     plat::kMbOk | plat::kMbIconExclamation);
    return;
  }
  CWebPageFinishPage finish(context_, this);
  // A function set in runFinishPage takes the place of the modal loop and has to return the same
  // kind of result code.
  const int result = runFinishPage ? runFinishPage(finish) : finish.exec();
  // The finish page is discarded but this one was never closed, so its controls still show the
  // user's choices. Pressing Next again builds a new finish page from the profile.
  if (result == CWebPageFinishPage::kResultBack) return;
  EndDialog(result);
  if (result != fw::kIdOk) return;
  // The profile is read again because the advanced options, which the finish page may have
  // changed, can affect the start page name. The settings object of this page does not contain
  // those changes.
  const std::string startPage = web::StartPageName(web::WebSettings::Read(plat::Profile()));
  plat::MessageBox(web::CompletionMessage(plat::Utf8ToAnsi(finish.SitePath()), startPage),
                   S(res::kIdsCreateWebPage), plat::kMbOk | plat::kMbIconInformation);
  if (Ask(S(res::kIdsViewInBrowser), S(res::kIdsCreateWebPage)) == plat::kIdYes) {
    // The opener set in the context is preferred, with the system shell as fallback. Both get the
    // path in UTF-8, while the message above needed it in ANSI. Only a failure of the shell is
    // reported.
    if (context_.openInBrowser)
      context_.openInBrowser(finish.SitePath() + "/" + startPage);
    else if (!plat::Shell().Open(finish.SitePath() + "/" + startPage))
      plat::MessageBox("Could not load browser.", S(res::kIdsCreateWebPage),
                       plat::kMbOk | plat::kMbIconExclamation);
  }
}

// Runs the whole wizard and returns when it is closed. The exec() result is not needed, as the
// setup page reports the outcome itself. The context may be changed on the way, for example with a
// new starting person.
void RunCreateWebPage(QWidget* parent, WebWizardContext& context) {
  CWebPageSetupPage page(context, parent);
  page.exec();
}
