/*
 * Copies or moves a list of files into a chosen folder from a dialog that also displays that
 * folder's contents. Run settles the target name of each file, asking once about overwriting, and
 * place carries out the transfer, by rename where possible and otherwise through a temporary file.
 * The chosen folder lives in the global CopyTarget, which the settings, the edit field and the
 * folder view share. Cancelling works through the CopyCancel flag, which Run checks between files,
 * so a file under way is finished first.
 */
#include "browser/Copy_Unit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "imagepack/view/TImageEnFolderMView.h"
#include "vcl/AtomicFile.h"

// Outlives the dialog, so the next one opened starts from the same folder unless its settings
// replace it.
QString CopyTarget;

namespace {

QString DefaultFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

// name1.ext, name2.ext, ... up to 1000; empty when all are taken.
QString Numbered(const QString& folder, const QString& fileName, const std::function<bool(const QString&)>& taken) {
  // The number goes before the last suffix only: "a.tar.gz" becomes "a.tar1.gz", and a name
  // without a suffix gets no dot.
  const QFileInfo fi(fileName);
  const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
  for (int n = 1; n <= 1000; ++n) {
    const QString candidate = folder + fi.completeBaseName() + QString::number(n) + ext;
    if (!taken(candidate)) return candidate;
  }
  return QString();
}

// A copy checked write by write, into the temporary file of target.
bool CopyThrough(const QString& from, const QString& target, QString* why) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) {
    *why = in.errorString();
    return false;
  }
  vcl::TTempTarget temp(target);
  if (!temp.Valid()) {
    *why = temp.CreateError();
    return false;
  }
  vcl::TFileSink sink(temp.TempPath());
  QByteArray chunk;
  // Reads 1 MiB at a time. A failed write merely ends the loop; the outcome is taken from Close
  // below.
  while (!(chunk = in.read(1 << 20)).isEmpty())
    if (!sink.Write(chunk)) break;
  // An empty chunk means either end of file or a read error, so the error state must be checked
  // before a shortened copy could be committed.
  if (in.error() != QFileDevice::NoError) {
    *why = in.errorString();
    return false;
  }
  if (!sink.Close()) {
    *why = sink.Error();
    return false;
  }
  // Commit comes last, after reading and closing have both succeeded, so an incomplete copy does
  // not take the target's name.
  return temp.Commit(why);
}

}  // namespace

TCopyForm::TCopyForm(QWidget* owner) : TDialogForm(owner, QStringLiteral("CopyForm"), QStringLiteral("CopyFrm")) {
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowFlag(Qt::Tool, true);
  setSizeGripEnabled(true);
  HelpTopic = QStringLiteral("thumbnails.htm");
  AdvDirectoryEdit1 = vcl::Named(new vcl::TEdit(this), "AdvDirectoryEdit1");
  ImageEnFolderMView1 = vcl::Named(new TImageEnFolderMView(this), "ImageEnFolderMView1");
  Back_AdvGlowButton = vcl::Named(new vcl::TAdvGlowButton(this, QStringLiteral("..")), "Back_AdvGlowButton");
  Back_AdvGlowButton->SetHint(QStringLiteral("Ein Verzeichnis zurück"));
  NewDir_AdvGlowButton = vcl::Named(new vcl::TAdvGlowButton(this, QStringLiteral("neues Verz.")), "NewDir_AdvGlowButton");
  NewDir_AdvGlowButton->SetHint(QStringLiteral("neues Verzeichnis anlegen"));
  IconList_CheckBox = vcl::Named(new vcl::TCheckBox(this, QStringLiteral("Ansicht Icons/Liste")), "IconList_CheckBox");
  IconList_CheckBox->SetHint(QStringLiteral("Anzeige als Icon oder in Listenform"));
  Copy_AdvGlowButton = MakeOkButton();
  Copy_AdvGlowButton->SetCaption(QStringLiteral("kopieren"));
  Copy_AdvGlowButton->SetHint(QStringLiteral("kopiert alle selektierten Dateiien\r\nin das gewählte Verzeichnis"));
  auto* cancel = MakeCancelButton();
  cancel->SetCaption(QStringLiteral("Beenden"));
  cancel->SetHint(QStringLiteral("Stop"));
  AdvProgress1 = vcl::Named(new vcl::TProgressBar(this), "AdvProgress1");
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Zielverzeichnis"), this), 0, 0);
  grid->addWidget(AdvDirectoryEdit1, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Verzeichnisinhalt"), this), 1, 0);
  grid->addWidget(Back_AdvGlowButton, 1, 1);
  grid->addWidget(NewDir_AdvGlowButton, 1, 2);
  grid->addWidget(IconList_CheckBox, 1, 3);
  grid->addWidget(ImageEnFolderMView1, 2, 0, 1, 4);
  grid->addWidget(AdvProgress1, 3, 0, 1, 2);
  grid->addWidget(Copy_AdvGlowButton, 3, 2);
  grid->addWidget(cancel, 3, 3);
  grid->setRowStretch(2, 1);

  connect(AdvDirectoryEdit1, &QLineEdit::editingFinished, this, [this] { SetTargetFolder(AdvDirectoryEdit1->text()); });
  connect(Back_AdvGlowButton, &QToolButton::clicked, this, [this] {
    QDir d(ImageEnFolderMView1->Folder());
    if (d.cdUp()) SetTargetFolder(d.path());
  });
  connect(NewDir_AdvGlowButton, &QToolButton::clicked, this, [this] { NewDir_AdvGlowButtonClick(); });
  connect(IconList_CheckBox, &QCheckBox::toggled, this, [this](bool icons) { ImageEnFolderMView1->SetStyle(icons ? 0 : 1); });
  // Reacts to the press, not the click, so the flag is already set when Run next looks at it.
  connect(cancel, &QToolButton::pressed, this, [this] { CopyCancel = true; });

  using forms::TKeyType;
  // Ties the stored "CopyDir" value to the global, so no separate member has to be kept in step
  // with it.
  const forms::TBinding copyDir{[this] { return QVariant(CopyTarget); },
                                [](const QVariant& v) { CopyTarget = v.toString(); }};
  Settings().Add({
      {"Form_Top", TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 100, {}, forms::FormLeft(this)},
      {"Form_height", TKeyType::Int, 600, forms::AtLeast(200), forms::FormHeight(this)},
      {"Form_width", TKeyType::Int, 800, forms::AtLeast(300), forms::FormWidth(this)},
      {"CopyDir", TKeyType::Text, DefaultFolder(), {}, copyDir},
      {"IconList", TKeyType::Bool, true, {}, forms::Bind(IconList_CheckBox)},
  });
  Init();
  // The stored folder may have been deleted or be on a drive that is no longer mounted, so it is
  // checked once the settings are in place.
  if (!QFileInfo(CopyTarget).isDir()) CopyTarget = DefaultFolder();
  SetTargetFolder(CopyTarget);
}

// Clears a cancel left over from the previous showing and puts back the current target, which may
// have changed in the meantime.
void TCopyForm::showEvent(QShowEvent* e) {
  CopyCancel = false;
  AdvDirectoryEdit1->setText(CopyTarget);
  TDialogForm::showEvent(e);
}

// The one place that brings the global, the edit field and the folder view into line; an empty
// name changes nothing. Setting the text from here does not call this method again, because
// setText does not emit editingFinished.
void TCopyForm::SetTargetFolder(const QString& folder) {
  if (folder.isEmpty()) return;
  CopyTarget = QDir::cleanPath(folder);
  AdvDirectoryEdit1->setText(CopyTarget);
  TIEFolderListing l;
  l.folder = CopyTarget;
  ImageEnFolderMView1->ListFolder(l);
}

void TCopyForm::NewDir_AdvGlowButtonClick() {
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  QString name;
  const bool ok = vcl::InputQuery(QStringLiteral("Neues Directory"), QStringLiteral("Directory Name"), name);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (!ok || name.isEmpty()) return;
  QString folder = ImageEnFolderMView1->Folder();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  // One folder below this one: no separators, no "." or "..".
  const bool oneName = !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && name != QLatin1String(".") &&
                       name != QLatin1String("..");
  // mkdir creates a single level and also fails if the folder exists, so a duplicate name ends in
  // the warning too.
  if (!oneName || !QDir().mkdir(folder + name)) {
    vcl::MessageDlg(QStringLiteral("Verzeichnis ") + folder + name + QStringLiteral(" kann nicht angelegt werden!"),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    return;
  }
  SetTargetFolder(folder + name);
}

// Escape is handled here completely and does not reach the base class: "yes" sets the flag for a
// running loop and closes the dialog, "no" leaves everything as it was.
void TCopyForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    if (vcl::MessageDlg(Copy_AdvGlowButton->Caption() + QStringLiteral(" Beenden ?"), vcl::TMsgDlgType::mtConfirmation,
                        vcl::mbYesNo) == vcl::mrYes) {
      CopyCancel = true;
      done(vcl::mrCancel);
    }
    return;
  }
  TDialogForm::keyPressEvent(e);
}

// Takes over text that was typed but not yet confirmed; an empty field keeps the previous target.
void TCopyForm::FormClosing() { CopyTarget = AdvDirectoryEdit1->text().isEmpty() ? CopyTarget : AdvDirectoryEdit1->text(); }

// Transfers one file to the name Run has settled on. Every operation except Move is a plain copy.
// On failure why holds the reason.
bool TCopyForm::place(const QString& from, const QString& target, bool replace, QString* why) {
  if (Operation != TOperation::Move) return CopyThrough(from, target, why);
  // A move is a rename on one file system; across file systems a copy
  // that is complete before the source goes.
  if (!replace || !QFileInfo::exists(target)) {
    // QFile::rename refuses an existing target, so this branch cannot overwrite a file; replacing
    // one is left to std::rename below.
    if (!QFileInfo::exists(target) && QFile::rename(from, target)) return true;
  } else if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) == 0) {
    return true;
  }
  if (!CopyThrough(from, target, why)) return false;
  // The source is removed only after the copy has been committed. If the removal fails, both files
  // exist and the file is reported as a failure.
  if (!QFile::remove(from)) {
    *why = QStringLiteral("kopiert, aber das Original lässt sich nicht löschen");
    return false;
  }
  return true;
}

// Returns true when the loop ends without a cancel, even if some files failed and the user chose
// to go on; those are in Failures. A missing folder, a cancel or an abort gives false.
bool TCopyForm::Run() {
  CopyCancel = false;
  Placed = 0;
  Failures.clear();
  QString folder = QDir::cleanPath(AdvDirectoryEdit1->text().isEmpty() ? CopyTarget : AdvDirectoryEdit1->text());
  if (!QFileInfo(folder).isDir()) {
    vcl::MessageDlg(QStringLiteral("Verzeichnis ") + folder + QStringLiteral(" ist nicht vorhanden !"), vcl::TMsgDlgType::mtWarning,
                    vcl::mbOK);
    return false;
  }
  CopyTarget = folder;
  folder += QLatin1Char('/');
  const QStringList files = Operation == TOperation::SlideCopy ? QStringList{SlideShowName} : Files;
  AdvProgress1->setMaximum(std::max(1, int(files.size())));
  // Kept for the whole run, so the overwrite question appears at most once.
  enum { Unasked, Overwrite, Number } answer = Unasked;
  QSet<QString> written;  // names this run gave: never overwritten by a later file
  for (int i = 0; i < files.size() && !CopyCancel; ++i) {
    const QString& from = files[i];
    const QFileInfo fi(from);
    QString target = folder + fi.fileName();
    // Canonical paths see through links and differing spellings. The exists test is needed because
    // canonicalFilePath is empty for missing files, and two empty paths would compare equal.
    const bool same = QFileInfo(target).canonicalFilePath() == fi.canonicalFilePath() && fi.exists();
    bool replace = false;
    if (QFileInfo::exists(target)) {
      // The source itself, or a file this run wrote, is never overwritten.
      if (!same && !written.contains(target) && answer == Unasked) {
        const bool shown = isVisible();
        // The dialog stays on top of other windows, so it is hidden while the question is shown.
        hide();
        answer = vcl::MessageDlg(QStringLiteral("Zieldatei ") + target + QStringLiteral(" schon vorhanden !\r"
                                                                                        "Sollen alle Bilder im Zielordner "
                                                                                        "überschrieben werden ?\r") +
                                     (Operation == TOperation::Move ? QStringLiteral("Bei nein werden die Dateien mit 1... weitergezählt !")
                                                                    : QStringLiteral("Bei nein werden vorh. die Dateien mit 1... weitergezählt !")),
                                 vcl::TMsgDlgType::mtWarning, vcl::mbYesNo) == vcl::mrYes
                     ? Overwrite
                     : Number;
        if (shown) show();
      }
      // Overwriting applies just to files that were there before the run. If x/a.jpg and y/a.jpg
      // go into an empty folder, the second becomes a1.jpg; a file copied into its own folder is
      // numbered as well, without a question.
      if (answer == Overwrite && !same && !written.contains(target)) {
        replace = true;
      } else {
        target = Numbered(folder, fi.fileName(), [&](const QString& n) { return QFileInfo::exists(n) || written.contains(n); });
        if (target.isEmpty()) {
          Failures << fi.fileName() + QStringLiteral(": keine freie Nummer bis 1000");
          continue;
        }
      }
    }
    QString why;
    if (place(from, target, replace, &why)) {
      ++Placed;
      // Recorded only after success, so a name whose transfer failed is not reserved for the rest
      // of the run.
      written.insert(target);
      if (Operation == TOperation::Move && OnMoved) OnMoved(from);
    } else {
      Failures << fi.fileName() + QStringLiteral(": ") + why;
      const bool shown = isVisible();
      hide();
      const bool abort = vcl::MessageDlg(QStringLiteral("Datei ") + fi.fileName() + QStringLiteral(" kann nicht nach ") + folder +
                                             QStringLiteral("\rkopiert/verschoben werden !!!, Aktion jetzt abbrechen ?\r") + why,
                                         vcl::TMsgDlgType::mtWarning, vcl::mbYesNo) == vcl::mrYes;
      if (abort) return false;
      if (shown) show();
    }
    AdvProgress1->SetPosition(i + 1);
    // Lets a press on the cancel button or Escape through; the loop condition then sees CopyCancel
    // before the next file starts.
    QCoreApplication::processEvents();
  }
  AdvProgress1->SetPosition(0);
  return !CopyCancel;
}

// Files that failed but were passed over still lead to mrOk; a missing target folder closes the
// dialog with mrCancel, just as a cancel does.
void TCopyForm::OK_AdvGlowButtonClick() {
  // The button runs the copy; the window closes with OK after a whole run.
  if (Run()) done(vcl::mrOk);
  else done(vcl::mrCancel);
}
