/*
 * Connects the program to what lies outside it: add-ons, web pages, the getting-started document
 * and name searches. RegisterAddOnCommands makes the settings stores, builds a CAddOnCommands over
 * them and refreshes the menu once the companions are listed. The constructor gives the
 * application a callback for each command id; those that concern a person or the family file look
 * up the active view only when they run. An add-on run closes the family file, runs the entry and
 * reopens the file, keeping the application's fileOpen flag in step. CSettingsKeyStore lets the
 * add-on list keep its keys in QSettings files.
 */
#include "AddOnCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QLibrary>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>

#include "AddOnCall.h"
#include "CommandIds.h"
#include "DbCalls.h"
#include "FamilyDatabase.h"
#include "IndividualNode.h"
#include "KorApp.h"
#include "KorView.h"
#include "KorView2.h"
#include "Launcher.h"
#include "MainFrame.h"
#include "Ports.h"
#include "StartupLogic.h"
#include "StringIds.h"
#include "StringTable.h"
#include "WebLinks.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// An action's associated objects can also be toolbars or other widgets that show it, so only the
// menus are kept. A null action gives an empty list.
QList<QMenu*> MenusHolding(QAction* action) {
  QList<QMenu*> menus;
  if (!action) return menus;
  for (QObject* object : action->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(object)) menus.append(menu);
  return menus;
}

constexpr unsigned kSearchCommands[] = {shell::kIdSearchSeekwell, shell::kIdSearchOutside1,
                                        shell::kIdSearchOutside2, shell::kIdSearchOutside3,
                                        shell::kIdSearchKind4};

// The fixed pages of the Help and Tools menus and their string ids.
struct PageCommand {
  unsigned id;
  unsigned page;
};
constexpr PageCommand kPageCommands[] = {{shell::kIdHelpPublisherHome, res::kIdsPublisherHomePage},
                                         {shell::kIdToolsSeekwellService, res::kIdsSeekwellPage},
                                         {shell::kIdHelpFeedback, res::kIdsFeedbackPage}};

// The frame or its active child window may be missing, and the answer is then null. Callers pass
// it straight to qobject_cast, which accepts null.
fw::CView* ActiveView(CKorApp& app) {
  CMainFrame* frame = app.GetMainFrame();
  fw::CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
  return child ? child->GetActiveView() : nullptr;
}

// Asked with 0, the views answer with the marriage's number, which is narrowed to 32 bits here.
// Without a pedigree or family view in front the result is 0, for no marriage.
std::int32_t ActiveViewMrin(CKorApp& app) {
  fw::CView* view = ActiveView(app);
  if (auto* pedigree = qobject_cast<CKorView*>(view))
    return static_cast<std::int32_t>(pedigree->GetCurrentMarriage(0));
  if (auto* family = qobject_cast<CKorView2*>(view))
    return static_cast<std::int32_t>(family->OnGetFocusMarriage(0));
  return 0;
}

// Asked with 1, the views answer with a node address carried in an integer, hence the
// reinterpret_cast. The pointer is only borrowed: callers here read from it and do not free it.
CIndividualNode* ActiveViewIndividual(CKorApp& app) {
  fw::CView* view = ActiveView(app);
  if (auto* pedigree = qobject_cast<CKorView*>(view))
    return reinterpret_cast<CIndividualNode*>(pedigree->GetCurrentIndividual(1));
  if (auto* family = qobject_cast<CKorView2*>(view))
    return reinterpret_cast<CIndividualNode*>(family->OnGetFocusIndividual(1));
  return nullptr;
}

}  // namespace

// ---- settings as keys ----

CSettingsKeyStore::CSettingsKeyStore(std::unique_ptr<QSettings> settings, const std::string& prefix)
    : settings_(std::move(settings)), prefix_(prefix) {}

// Defined here because the header only forward-declares QSettings, and destroying the unique_ptr
// needs the complete type.
CSettingsKeyStore::~CSettingsKeyStore() = default;

std::unique_ptr<CSettingsKeyStore> CSettingsKeyStore::User() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return std::make_unique<CSettingsKeyStore>(
      std::make_unique<QSettings>(base + QStringLiteral("/Quenmoor/Seekwell.conf"),
                                  QSettings::IniFormat),
      "Korvane/");
}

std::unique_ptr<CSettingsKeyStore> CSettingsKeyStore::System(const std::string& prefix) {
  // System scope picks the settings location shared by all users. An account that may not write
  // there gets false from WriteString and WriteInt.
  return std::make_unique<CSettingsKeyStore>(
      std::make_unique<QSettings>(QSettings::IniFormat, QSettings::SystemScope,
                                  QStringLiteral("Quenmoor"), QStringLiteral("Seekwell")),
      prefix);
}

// An unnamed value needs a name of its own in the file. With prefix "Korvane/", path "A/B" and an
// empty name the key is "Korvane/A/B/Default".
QString CSettingsKeyStore::Key(const std::string& path, const std::string& name) const {
  return Q(prefix_ + path + "/" + (name.empty() ? std::string("Default") : name));
}

std::vector<std::string> CSettingsKeyStore::SubKeys(const std::string& path) {
  // childGroups answers for the current group and lists only its immediate subgroups. endGroup
  // must follow before any other access, since an open group would be put in front of the full
  // keys that Key builds.
  settings_->beginGroup(Q(prefix_ + path));
  const QStringList groups = settings_->childGroups();
  settings_->endGroup();
  std::vector<std::string> names;
  for (const QString& group : groups) names.push_back(group.toStdString());
  return names;
}

std::optional<std::string> CSettingsKeyStore::ReadString(const std::string& path,
                                                         const std::string& name) {
  const QVariant value = settings_->value(Key(path, name));
  // An invalid variant means that the key is absent. A key stored with empty text is still found
  // and gives an empty string, so callers can tell the two apart.
  if (!value.isValid()) return std::nullopt;
  return value.toString().toStdString();
}

std::optional<int> CSettingsKeyStore::ReadInt(const std::string& path, const std::string& name) {
  bool ok = false;
  const int value = settings_->value(Key(path, name)).toInt(&ok);
  // The conversion fails both for a missing key and for text that is not a number, so both give
  // nullopt, while a stored 0 is returned as 0.
  if (!ok) return std::nullopt;
  return value;
}

bool CSettingsKeyStore::WriteString(const std::string& path, const std::string& name,
                                    const std::string& text) {
  settings_->setValue(Key(path, name), Q(text));
  // setValue only changes the copy in memory. Syncing at once brings a failed write to light in
  // status(), so the result speaks of the file and not of the cache.
  settings_->sync();
  return settings_->status() == QSettings::NoError && settings_->isWritable();
}

bool CSettingsKeyStore::WriteInt(const std::string& path, const std::string& name, int value) {
  settings_->setValue(Key(path, name), value);
  settings_->sync();
  return settings_->status() == QSettings::NoError && settings_->isWritable();
}

// ---- running an add-on ----

void RunAddOn(const shell::CAddOnEntry& entry, const std::string& path, std::int32_t rin,
              std::int32_t mrin) {
  if (entry.target.empty()) return;
  if (!entry.IsLibrary()) {
    // A failing start is not reported.
    LaunchCommandLine(entry.target, entry.startFolder, entry.FileArguments(path));
    return;
  }
  // A library add-on runs inside this process, and the call below returns only when the add-on is
  // done, so it keeps the caller waiting. A library that cannot be loaded, or that lacks the entry
  // function, is passed over without a message.
  QLibrary library(Q(entry.target));
  if (!library.load()) return;
  if (auto call = reinterpret_cast<KorAddOnFunction>(library.resolve(KOR_ADDON_ENTRY_NAME))) {
    const std::string file = entry.FileText(path);
    const KorAddOnBlock block = shell::MakeAddOnBlock(file, rin, mrin);
    call(&block);
  }
  library.unload();
}

// ---- the commands ----

CAddOnCommands::CAddOnCommands(CKorApp& app, shell::KeyStore& user, shell::KeyStore* system)
    : QObject(&app), app_(app), list_(std::make_unique<shell::CAddOnList>(user, system)) {
  programFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
  // Every id of the range gets its callback, whether or not an add-on is registered for it yet, so
  // a later registration needs only UpdateAddOnMenu. Each callback keeps its own copy of id.
  for (unsigned id = shell::kIdToolsAddOnFirst; id <= shell::kIdToolsAddOnLast; ++id)
    app.SetToolCommand(
        id, [this, id] { OnToolsAddOn(id); }, true);
  for (const PageCommand& command : kPageCommands) {
    // The callback outlives this loop, so it captures the string id by value. The address itself
    // is loaded when the command is used.
    const unsigned page = command.page;
    app.SetToolCommand(
        command.id, [page] { plat::Shell().Open(res::LoadString(page)); }, false);
  }
  app.SetToolCommand(
      shell::kIdHelpGettingStarted, [this] { OnGettingStarted(); }, false);
  for (unsigned id : kSearchCommands) {
    const int kind = shell::WebSearchKindOf(id);
    app.SetToolCommand(
        id, [this, kind] { OnWebSearch(kind); }, true);
  }
  // The state of the search items is worked out again each time a menu that holds them is about to
  // open, since the current individual may have changed. The menus are found through the Seekwell
  // search action.
  if (CMainFrame* frame = app.GetMainFrame())
    for (QMenu* menu : MenusHolding(frame->CommandAction(shell::kIdSearchSeekwell)))
      connect(menu, &QMenu::aboutToShow, this, &CAddOnCommands::UpdateWebSearchItems);
  UpdateAddOnMenu();
  UpdateWebSearchItems();
}

void CAddOnCommands::UpdateAddOnMenu() {
  CMainFrame* frame = app_.GetMainFrame();
  if (!frame) return;
  // Ids map to list positions by subtracting the first id. With three add-ons, 32900 to 32902 show
  // entries 0 to 2, and GetAt gives null for 32903 to 32919.
  for (unsigned id = shell::kIdToolsAddOnFirst; id <= shell::kIdToolsAddOnLast; ++id) {
    QAction* action = frame->CommandAction(id);
    if (!action) continue;
    const shell::CAddOnEntry* entry =
        list_->GetAt(static_cast<int>(id - shell::kIdToolsAddOnFirst));
    // An item beyond the count leaves the menu (hidden, so that a later
    // registration can bring it back).
    if (entry) action->setText(Q(entry->menuText));
    action->setVisible(entry != nullptr);
  }
}

// The individual and marriage numbers are taken from the view before the file is closed. wasOpen
// decides both whether the add-on is given a path and whether anything is reopened afterwards;
// with no file open it gets an empty path.
void CAddOnCommands::OnToolsAddOn(unsigned id) {
  const shell::CAddOnEntry* entry =
      list_->GetAt(static_cast<int>(id) - static_cast<int>(shell::kIdToolsAddOnFirst));
  if (!entry) return;
  const std::int32_t rin = app_.ActiveViewRin();
  const std::int32_t mrin = ActiveViewMrin(app_);
  // The add-on may open the family file itself while it runs.
  const std::string path = app_.m_openFilePath;
  const bool wasOpen = app_.Files().fileOpen != 0;
  if (wasOpen) {
    // The flag is cleared together with the close, so that it does not claim an open file while
    // the add-on runs. It is set again only after a successful reopen.
    DbCloseCurrent();
    app_.Files().fileOpen = 0;
  }
  RunAddOn(*entry, wasOpen ? path : std::string(), rin, mrin);
  if (!wasOpen) return;
  // Left damaged by the add-on and cancelled at the question: Check/Repair
  // runs on it, and it is opened again.
  if (DbReopen(path) <= 0 && !app_.Files().CheckLeftFileAndReopen(path)) {
    // Not open again (still damaged, or it cannot be read): its windows
    // close, so that none shows its family.
    app_.CloseWindowsOf(path);
    // Leaves before the flag is set to 1 and before a view is refreshed, as there is no open file
    // to show.
    return;
  }
  app_.Files().fileOpen = 1;
  // The active view is looked up afresh after the run and the reopen, and is then shown again and
  // repainted. A pedigree view starts from the person at position 0 of its tree.
  fw::CView* view = ActiveView(app_);
  if (auto* pedigree = qobject_cast<CKorView*>(view)) {
    pedigree->OnShowIndividual(pedigree->Tree().RinOf(0), 0);
    pedigree->update();
  } else if (auto* family = qobject_cast<CKorView2*>(view)) {
    family->OnShow(0);
    family->update();
  }
}

void CAddOnCommands::OnWebSearch(int kind) {
  CIndividualNode* individual = ActiveViewIndividual(app_);
  if (!individual) return;
  shell::SearchName name;
  // All three given-name parts go into the search name, and the surname is set apart from them.
  for (int i = 0; i < 3; ++i) name.given[static_cast<std::size_t>(i)] = individual->GetGivenName(i);
  name.surname = individual->GetSurname();
  const std::string address = shell::WebSearchAddress(kind, name);
  // The kind without an address opens nothing.
  if (!address.empty()) plat::Shell().Open(address);
}

void CAddOnCommands::UpdateWebSearchItems() {
  CMainFrame* frame = app_.GetMainFrame();
  if (!frame) return;
  // Zero stands for no current individual, and all the search items share this one state.
  const bool current = app_.ActiveViewRin() != 0;
  for (unsigned id : kSearchCommands)
    if (QAction* action = frame->CommandAction(id)) action->setEnabled(current);
}

void CAddOnCommands::OnGettingStarted() {
  plat::Shell().Open(
      shell::GettingStartedPath(programFolder, shell::GetLanguageUI(plat::Profile())));
}

void RegisterAddOnCommands(CKorApp& app) {
  // The stores are passed on by reference and by plain pointer, so static storage keeps them valid
  // after this function returns.
  static std::unique_ptr<CSettingsKeyStore> user = CSettingsKeyStore::User();
  static std::unique_ptr<CSettingsKeyStore> system = CSettingsKeyStore::System("Korvane/");
  // With an empty prefix this store reads from the top of the system-wide settings, whereas the
  // one above stays below "Korvane/". It serves only to find the companions.
  static std::unique_ptr<CSettingsKeyStore> machine = CSettingsKeyStore::System("");
  // The application object becomes the QObject parent in the constructor and so deletes the
  // commands.
  auto* commands = new CAddOnCommands(app, *user, system.get());
  commands->List().RegisterCompanions(*machine);
  // The constructor filled the menu before the companions were registered, so it has to be filled
  // again.
  commands->UpdateAddOnMenu();
}
