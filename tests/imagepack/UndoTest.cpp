/*
 * Checks the undo and redo lists that TImageEnProc keeps for a layer list and a selection. A step
 * is saved before a change and holds the state to return to; index 0 is the newest step. Undo and
 * Redo only restore, whereas UndoAndSaveRedo and RedoAndSaveUndo also record a step in the
 * opposite list and drop the one they used. Steps share unchanged pixel buffers with the picture,
 * and with ieFile the older ones move into files in a given folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "imagepack/TImageEnProc.h"

namespace {
const TRGB kWhite = CreateRGB(255, 255, 255), kRed = CreateRGB(255, 0, 0);

// A picture whose state is one number: the colour of pixel (0, 0) of layer 0.
struct Doc {
  TIELayerList layers;
  TIEMask sel;
  // Works on the two members above through pointers. Members are destroyed in reverse order, so
  // proc goes before what it points to; a copied Doc would still point into the first one.
  TImageEnProc proc{&layers, &sel};
  Doc() {
    layers.Reset(4, 4, kWhite);
    sel.SetSize(4, 4);
  }
  // Call this after saving a step: the step then keeps the old number and the picture shows the
  // new one.
  void set(int v) { layers[0].Bitmap().SetPixel(0, 0, CreateRGB(v, v, v)); }
  int get() const { return layers[0].Bitmap().Pixel(0, 0).r; }
};
}  // namespace

TEST(Undo, CaptionsCountsAndTheRedoRule) {
  Doc d;
  QStringList saved;
  d.proc.OnSaveUndo = [&](const QString& c) { saved << c; };
  EXPECT_FALSE(d.proc.CanUndo());
  EXPECT_EQ(d.proc.UndoCaptions(0), "");
  d.set(1);
  d.proc.SaveUndoCaptioned("Sepia");
  d.set(2);
  d.proc.SaveUndoCaptioned("Kontrast");
  d.set(3);
  EXPECT_EQ(d.proc.UndoCount(), 2);
  EXPECT_EQ(d.proc.UndoCaptions(0), "Kontrast");
  EXPECT_EQ(d.proc.UndoCaptions(1), "Sepia");
  EXPECT_EQ(saved, QStringList({"Sepia", "Kontrast"}));

  // The Undo command: counter-step, restore, drop.
  d.proc.UndoAndSaveRedo();
  // The newest step was saved while the number was 2. The 3 it replaces goes into the redo step,
  // under the same caption.
  EXPECT_EQ(d.get(), 2);
  EXPECT_EQ(d.proc.UndoCount(), 1);
  EXPECT_EQ(d.proc.RedoCount(), 1);
  EXPECT_EQ(d.proc.RedoCaptions(0), "Kontrast");
  // The Redo command records its own undo step and keeps the other redo steps.
  d.proc.UndoAndSaveRedo();
  EXPECT_EQ(d.get(), 1);
  EXPECT_EQ(d.proc.RedoCount(), 2);
  // The redo list now holds 2 under "Sepia" in front of 3 under "Kontrast", so redo goes forward
  // in the order the changes were made.
  d.proc.RedoAndSaveUndo();
  EXPECT_EQ(d.get(), 2);
  EXPECT_EQ(d.proc.RedoCount(), 1);
  EXPECT_EQ(d.proc.UndoCount(), 1);
  EXPECT_EQ(d.proc.UndoCaptions(0), "Sepia");
  d.proc.RedoAndSaveUndo();
  EXPECT_EQ(d.get(), 3);
  EXPECT_EQ(d.proc.UndoCaptions(0), "Kontrast");
  EXPECT_FALSE(d.proc.CanRedo());

  // A new step clears the redo list.
  d.proc.UndoAndSaveRedo();
  EXPECT_TRUE(d.proc.CanRedo());
  // The saved state may differ from the one the redo steps followed, so they are dropped.
  d.proc.SaveUndoCaptioned("Spray");
  EXPECT_FALSE(d.proc.CanRedo());
}

TEST(Undo, UndoWithoutRedoKeepsTheStepAndClearUndoDropsWithoutRestoring) {
  Doc d;
  d.set(10);
  d.proc.SaveUndoCaptioned("Tint/Entfärben");
  // A preview changes the picture twice, each time from the same snapshot.
  d.set(20);
  // Restores and keeps the step, so a preview can begin again from 10 as often as it likes.
  d.proc.Undo();
  EXPECT_EQ(d.get(), 10);
  EXPECT_EQ(d.proc.UndoCount(), 1);
  d.set(30);
  d.proc.Undo();
  EXPECT_EQ(d.get(), 10);
  EXPECT_FALSE(d.proc.CanRedo());
  // OK: the picture stays changed, dropping the step restores nothing.
  d.set(40);
  d.proc.ClearUndo();
  EXPECT_EQ(d.get(), 40);
  EXPECT_EQ(d.proc.UndoCount(), 0);
  d.proc.ClearUndo();  // on an empty list: nothing
  d.proc.Undo();
  EXPECT_EQ(d.get(), 40);
  // Redo follows the same rule as Undo: it brings back 40 and its step stays until ClearRedo.
  d.proc.SaveRedoCaptioned("r");
  d.set(50);
  d.proc.Redo();
  EXPECT_EQ(d.get(), 40);
  EXPECT_EQ(d.proc.RedoCount(), 1);
  d.proc.ClearRedo();
  EXPECT_EQ(d.proc.RedoCount(), 0);
}

TEST(Undo, LimitDropsTheOldestAndStepsHoldLayersAndSelection) {
  Doc d;
  d.proc.SetUndoLimit(3);
  for (int i = 1; i <= 5; ++i) {
    d.set(i);
    d.proc.SaveUndoCaptioned(QString::number(i));
  }
  // Five saves under a limit of 3 leave "5", "4" and "3", with the oldest at index 2.
  EXPECT_EQ(d.proc.UndoCount(), 3);
  EXPECT_EQ(d.proc.UndoCaptions(2), "3");
  // A lower limit trims the list at once, without waiting for the next save.
  d.proc.SetUndoLimit(1);
  EXPECT_EQ(d.proc.UndoCaptions(0), "5");
  EXPECT_EQ(d.proc.UndoCount(), 1);

  d.proc.SetUndoLimit(10);
  d.proc.ClearAllUndo();
  d.sel.SelectRect(QRect(1, 1, 2, 2));
  d.proc.SaveUndoCaptioned("before layer");
  d.layers.LayersAdd(TIEBitmap(2, 2));
  // An added layer becomes the current one, so the name goes to it.
  d.layers.CurrentLayer().Name = "new";
  d.sel.SelectNone();
  // One step carries the layer list and the selection together, so both go back in a single undo.
  d.proc.UndoAndSaveRedo();
  EXPECT_EQ(d.layers.LayersCount(), 1);
  EXPECT_EQ(d.sel.BoundingBox(), QRect(1, 1, 2, 2));
  d.proc.RedoAndSaveUndo();
  EXPECT_EQ(d.layers.LayersCount(), 2);
  EXPECT_EQ(d.layers.CurrentLayer().Name, "new");
  EXPECT_TRUE(d.sel.IsEmpty());
}

TEST(Undo, AutoUndoRecordsProcessingStepsUnderTheirCaption) {
  Doc d;
  d.proc.Negative();
  EXPECT_EQ(d.proc.UndoCaptions(0), "Negative");
  // The inverted white pixel is 0; the step recorded beforehand still holds the white picture.
  EXPECT_EQ(d.get(), 0);
  d.proc.AutoUndo = false;
  d.proc.Negative();
  EXPECT_EQ(d.proc.UndoCount(), 1);
  // With AutoUndo off the second call recorded nothing, so this restores the state from before the
  // first call.
  d.proc.Undo();
  EXPECT_EQ(d.get(), 255);
  // A vector layer cannot be processed: refused, nothing recorded.
  d.proc.AutoUndo = true;
  d.layers.LayersAdd(ielkText);
  EXPECT_FALSE(d.proc.Negative());
  EXPECT_EQ(d.proc.UndoCount(), 1);
}

TEST(Undo, TenStepsOfOneLayerChangeShareTheOtherLayers) {
  TIELayerList layers;
  layers.Reset(600, 400, kWhite);
  for (int i = 0; i < 3; ++i) layers.LayersAdd(TIEBitmap(600, 400));
  TIEMask sel(600, 400);
  TImageEnProc proc(&layers, &sel);
  const size_t layerBytes = layers[2].Bitmap().ByteSize();
  std::vector<const void*> untouched;
  // Layer 2 is the one painted on, so the buffers to watch are those of 0, 1 and 3; the checks
  // below map the third entry to layer 3 accordingly.
  for (int i : {0, 1, 3}) untouched.push_back(layers[i].Bitmap().PixelBufferId());
  layers.SetLayersCurrent(2);
  for (int step = 0; step < 10; ++step) {
    proc.SaveUndoCaptioned("Brush");
    // The step just saved shares this buffer, so the write gives the picture a new copy and leaves
    // the old one to the step.
    layers[2].Bitmap().SetPixel(step, step, kRed);  // the one changed layer
  }
  // Every step still points at the three untouched buffers of the picture.
  for (int s = 0; s < proc.UndoCount(); ++s)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(proc.UndoStep(s).Layers[k == 2 ? 3 : k].Bitmap().PixelBufferId(), untouched[size_t(k)]);
  // Ten steps and the picture itself make 11 users of each untouched buffer.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(layers[k == 2 ? 3 : k].Bitmap().PixelUseCount(), 11);
  // Only the ten old versions of layer 2 count; buffers still shared with the picture add nothing.
  EXPECT_EQ(proc.UndoMemory(), 10 * layerBytes);
}

namespace {

int filesIn(const QString& folder) { return int(QDir(folder).entryList(QDir::Files).size()); }

}  // namespace

TEST(Undo, KeptInFilesEveryStepButTheNewestLeavesMemoryAndComesBackWhole) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Doc d;
  d.proc.SetUndoLocation(ieFile, dir.path());
  d.layers.LayersAdd(TIEBitmap(3, 2), 1, 1);
  d.layers[1].Name = "Ebene 1";
  // The length is given because the data is binary: two bytes and the six letters of "record" make
  // 8.
  d.layers[1].UserData = QByteArray("\x01\x02record", 8);
  // A partial coverage value shows that the file keeps more than selected or not selected.
  d.sel.SetValue(2, 2, 200);
  for (int v = 1; v <= 5; ++v) {
    d.set(v * 10);
    d.proc.SaveUndoCaptioned(QString::number(v));
  }
  d.set(60);
  // Each save moves the step that was newest until then into a file, so five saves write four.
  EXPECT_EQ(d.proc.StepsInFiles(), 4) << "all but the newest";
  EXPECT_EQ(filesIn(dir.path()), 4);
  // In memory: the newest step's own copy of layer 0 (4 x 4 pixels, its alpha at most).
  EXPECT_LE(d.proc.UndoMemory(), size_t(4 * 4 * 3 + 4 * 4));
  // The first undo takes its step from memory; the later ones read theirs back from files, and the
  // layer's name, position, data and the selection must return with the pixels.
  for (int v = 5; v >= 1; --v) {
    d.proc.UndoAndSaveRedo();
    EXPECT_EQ(d.get(), v * 10) << v;
    ASSERT_EQ(d.layers.LayersCount(), 2);
    EXPECT_EQ(d.layers[1].Name, "Ebene 1");
    EXPECT_EQ(QPoint(d.layers[1].PosX, d.layers[1].PosY), QPoint(1, 1));
    EXPECT_EQ(d.layers[1].UserData, QByteArray("\x01\x02record", 8));
    EXPECT_EQ(d.sel.Value(2, 2), 200);
  }
  EXPECT_FALSE(d.proc.CanUndo());
  while (d.proc.CanRedo()) d.proc.RedoAndSaveUndo();
  // The first undo put the 60 into a redo step, and it comes back last.
  EXPECT_EQ(d.get(), 60);
  d.proc.ClearAllUndo();
  d.proc.ClearAllRedo();
  EXPECT_EQ(filesIn(dir.path()), 0) << "a step's file goes with the step";
}

TEST(Undo, AStepWhoseFileIsGoneIsNotRestoredAndStays) {
  QTemporaryDir dir;
  Doc d;
  d.proc.SetUndoLocation(ieFile, dir.path());
  d.set(1);
  d.proc.SaveUndoCaptioned("a");
  d.set(2);
  d.proc.SaveUndoCaptioned("b");
  d.set(3);
  d.proc.UndoAndSaveRedo();  // "b" back; "a" is now the newest, still in its file
  ASSERT_EQ(d.get(), 2);
  // Deletes the files without telling proc, which still lists step "a".
  for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.filePath(f));
  // Restoring has to succeed before either list changes; otherwise the failed undo would lose "a"
  // or add a redo step for a state never left.
  d.proc.UndoAndSaveRedo();
  EXPECT_EQ(d.get(), 2) << "the picture is left as it is";
  EXPECT_EQ(d.proc.UndoCount(), 1);
  EXPECT_EQ(d.proc.UndoCaptions(0), "a");
  EXPECT_EQ(d.proc.RedoCount(), 1) << "no counter-step for an undo that did not happen";
}

TEST(Undo, StepsStayInMemoryWhenTheirFolderCannotBeWritten) {
  QTemporaryDir dir;
  // An ordinary file stands where the folder should be, so nothing can be created beneath it,
  // whatever rights the user has.
  const QString notAFolder = dir.filePath("file");
  QFile f(notAFolder);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  Doc d;
  d.proc.SetUndoLocation(ieFile, notAFolder);
  for (int v = 1; v <= 3; ++v) {
    d.set(v);
    d.proc.SaveUndoCaptioned(QString::number(v));
  }
  d.set(4);
  EXPECT_EQ(d.proc.StepsInFiles(), 0);
  // With no files written, the steps restore from memory: first 3, then 2.
  d.proc.UndoAndSaveRedo();
  d.proc.UndoAndSaveRedo();
  EXPECT_EQ(d.get(), 2);
}
