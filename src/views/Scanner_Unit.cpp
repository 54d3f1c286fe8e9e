// "Scanner Check": choosing the acquisition source.
#include "views/Scanner_Unit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Qt keeps override cursors on a stack, so each set needs its restore. Tying the pair to a scope
// keeps them matched on the early return in UpdateControlStatus too.
struct TBusy {
  TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusy() { QApplication::restoreOverrideCursor(); }
};
constexpr int kCaptionTag = 4001, kLabelTag = 4002, kOkTag = 4003;
}  // namespace

TScanner_Form::TScanner_Form(QWidget* owner, TScannerTarget target)
    : TDialogForm(owner, QStringLiteral("Scanner_Form"), QString()), target_(std::move(target)) {
  setWindowTitle(QStringLiteral("Scanner Check"));
  vcl::SetTag(this, kCaptionTag);
  HelpTopic = QStringLiteral("scannen.htm");
  auto* v = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  Label1 = new vcl::TLabel(this, QStringLiteral("Scanner Auswahl  "));
  Label1->SetTag(kLabelTag);
  Scanner_ComboBox = new vcl::TComboBox(this);
  Scanner_ComboBox->setObjectName(QStringLiteral("Scanner_ComboBox"));
  Scanner_ComboBox->setMinimumWidth(300);
  row->addWidget(Label1);
  row->addWidget(Scanner_ComboBox, 1);
  v->addLayout(row);
  memInfo = new vcl::TMemo(this);
  memInfo->setObjectName(QStringLiteral("memInfo"));
  memInfo->setReadOnly(true);
  v->addWidget(memInfo, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(MakeOkButton());
  OK_AdvGlowButton->SetHint(QStringLiteral("Formular schliessen"));
  OK_AdvGlowButton->SetTag(kOkTag);
  v->addLayout(buttons);
  EnterIsOK = true;
  resize(520, 420);

  watcher_ = new QFutureWatcher<QList<acquire::TSourceInfo>>(this);
  // The finished signal arrives in the watcher's own thread, the GUI thread, so listed may touch
  // controls although the listing ran in the pool.
  connect(watcher_, &QFutureWatcherBase::finished, this, [this] { listed(watcher_->result()); });
  // Qt also raises this signal when the code itself fills the list or sets the index; filling_
  // tells those changes from the user's.
  connect(Scanner_ComboBox, &QComboBox::currentIndexChanged, this, [this] { Scanner_ComboBoxChange(); });
  // FormCreate: the stored position.
  if (target_.FormPos) target_.FormPos(this, QStringLiteral("ScannerForm"), true);
  Init();
}

TScanner_Form::~TScanner_Form() {
  // A listing still running finishes in the pool; its answer is no one's.
  disconnect(watcher_, nullptr, this, nullptr);
}

void TScanner_Form::showEvent(QShowEvent* e) {
  // FormShow: the texts of the language in use.
  if (target_.Language) target_.Language(this);
  TDialogForm::showEvent(e);
}

void TScanner_Form::FormActivate() {
  // A second activation during a listing is ignored; once listed has cleared listing_, the next
  // activation searches again.
  if (listing_) return;
  listing_ = true;
  filling_ = true;
  const bool german = !target_.German || target_.German();
  Scanner_ComboBox->SetItems({german ? QStringLiteral("Suche Scanner...") : QStringLiteral("Looking for scanners...")});
  Scanner_ComboBox->setEnabled(false);
  memInfo->clear();
  filling_ = false;
  // The lambda captures nothing, so the worker never touches the form and may outlive it. The
  // error text stays in the worker and is dropped.
  watcher_->setFuture(QtConcurrent::run([] {
    QString error;  // a listing that fails part way keeps what it found
    return acquire::Sources().List(&error);
  }));
}

void TScanner_Form::listed(const QList<acquire::TSourceInfo>& list) {
  listing_ = false;
  sources_ = list;
  filling_ = true;
  QStringList names;
  for (const auto& s : sources_) names << s.display;
  const bool german = !target_.German || target_.German();
  // The notice becomes an entry of the box while sources_ is empty, so the box can stand at index
  // 0 with no source behind it. The checks against sources_.size() in the other methods catch
  // that.
  if (names.isEmpty()) {
    Scanner_ComboBox->SetItems({german ? QStringLiteral("Kein Scanner gefunden") : QStringLiteral("No scanner found")});
    Scanner_ComboBox->setEnabled(false);
    memInfo->clear();
    chosen_ = -1;
    filling_ = false;
    emit ListingDone();
    return;
  }
  Scanner_ComboBox->SetItems(names);
  Scanner_ComboBox->setEnabled(true);
  chosen_ = acquire::FindStoredSource(sources_, target_.StoredDevice ? target_.StoredDevice() : QString(),
                                      target_.StoredIndex ? target_.StoredIndex() : -1);
  Scanner_ComboBox->setCurrentIndex(chosen_);
  // The selection was made silently under filling_, so the source is passed to Choose and its
  // details are shown explicitly below.
  filling_ = false;
  if (target_.Choose) target_.Choose(chosen_, sources_[chosen_]);
  UpdateControlStatus(false);
  emit ListingDone();
}

void TScanner_Form::Scanner_ComboBoxChange() {
  if (filling_ || listing_) return;
  const int i = Scanner_ComboBox->currentIndex();
  if (i < 0 || i >= sources_.size()) return;
  chosen_ = i;
  if (target_.Choose) target_.Choose(i, sources_[i]);
  UpdateControlStatus(false);
}

void TScanner_Form::UpdateControlStatus(bool bSelectDevice) {
  // The device is opened in the calling thread, so the window stands still until Open and Options
  // return; hence the wait cursor.
  TBusy busy;
  if (bSelectDevice && chosen_ >= 0) {
    // Without filling_ the index change would run Scanner_ComboBoxChange, which calls Choose and
    // then this method again.
    filling_ = true;
    Scanner_ComboBox->setCurrentIndex(chosen_);
    filling_ = false;
  }
  const int i = Scanner_ComboBox->currentIndex();
  if (i < 0 || i >= sources_.size()) {
    memInfo->clear();
    return;
  }
  const acquire::TSourceInfo& s = sources_[i];
  QString error;
  std::vector<acquire::TOption> options;
  // A failed Open leaves options empty; the lines are then made from the source alone and the
  // error follows as a status line.
  if (auto device = acquire::Sources().Open(s, &error)) options = device->Options();
  QStringList lines = acquire::CapabilityLines(s, options);
  if (!error.isEmpty()) lines << QStringLiteral("Status: ") + error;
  memInfo->SetLines(lines);
}

void TScanner_Form::FormClosing() {
  if (target_.FormPos) target_.FormPos(this, QStringLiteral("ScannerForm"), false);
}
