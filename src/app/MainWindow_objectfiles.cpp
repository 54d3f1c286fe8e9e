// The vector objects of a document saved to and loaded from an objects file
// (".IEV"): every object of the canvas, the tool markers left out.
#include <QFileInfo>

#include "app/Childwin.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "imagepack/IENFormat.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "vcl/Dialogs.h"

namespace {

const QString kObjectsFilter = QStringLiteral("Objects|*.IEV");

// The objects file's name with its extension.
QString withExtension(QString file) {
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".IEV");
  return file;
}

}  // namespace

bool TForm1::objectFileStart() {
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers()) || !SelPasteOK()) return false;
  MergeTemplayer(this, true);
  return Active_Child(true);
}

void TForm1::SaveObj_AdvGlowButtonClick() {
  if (!objectFileStart()) return;
  TMDIChild* doc = ActiveChild;
  QString file;
  if (!vcl::PromptSaveFile(QStringLiteral("Save Object to file"), kObjectsFilter, file)) return;
  QString error;
  if (!SaveObjectsToFile(doc->ImageEnVect->Objects(), withExtension(file), &error))
    vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
}

void TForm1::LoadObj_AdvGlowButtonClick() {
  if (!objectFileStart()) return;
  QPointer<TMDIChild> doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  // The file replaces every object: with objects there, the user says so first.
  if (v->PictureObjectsCount() > 0 &&
      vcl::MessageDlg(mytools::LoadResText(184 + LangOffset), vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes)
    return;
  QString file;
  if (!vcl::PromptOpenFile(QStringLiteral("Load Object from File"), kObjectsFilter, file) || !doc) return;
  TIEVObjectList objects;
  QString error;
  if (!LoadObjectsFromFile(file, objects, &error)) {
    vcl::MessageDlg(error, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  // The brush outline, a tool's marker, stays where it is.
  for (const TIEVObject& o : v->Objects())
    if (o.Overlay) objects.push_back(o);
  v->SetObjects(objects);
  Set_MouseInteractVT(miObjectSelect);
  cr = true;
  SetDocControlEnabled(QStringLiteral("ObjSave1"), true);
  v->Update();
}
