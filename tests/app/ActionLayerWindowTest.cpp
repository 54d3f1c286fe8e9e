// The action layer in the real main window with real documents: its life
// cycle on one-layer and two-layer pictures, with and without a selection,
// the channel write-back, Undo4RGBChannel, the runner's refusals.
#include "ActionLayerWindowTest.h"
#include "app/DialogRegistry.h"

namespace {

using ActionLayerWindow = mvtest::WindowTest;

// TRGB lists blue first, so kBase is red 30, green 20, blue 10. CreateRGB, used further down,
// takes red first. kBase is also the colour of a document from NewDoc() without arguments.
constexpr TRGB kBase{10, 20, 30}, kDone{200, 150, 100};

// The full cycle: the runner records the step, SetTemplayer puts a copy above the base, the
// command paints that copy, and MergeTemplayer brings it down and resets the document's
// action-layer fields.
TEST_F(ActionLayerWindow, OneLayerWithoutSelectionOkKeepsAndTheNextCommandMerges) {
  TMDIChild* c = NewDoc();
  // With false as the second argument the pixel loop is skipped: the undo step is recorded but the
  // picture stays as it is, which the later check of the base relies on.
  ASSERT_TRUE(RunPixelOperation("Sepia", false, true));
  form->SetTemplayer(form.get(), true, false);
  ASSERT_EQ(c->LayerCount(), 2);
  EXPECT_TRUE(c->templayer);
  EXPECT_EQ(c->templayernr, 1);
  EXPECT_EQ(c->befortemplayernr, 0);
  const TIELayer& a = c->Layers()[1];
  EXPECT_EQ(a.Name, "TempLayer");
  EXPECT_TRUE(a.Locked);
  EXPECT_EQ(a.Transparency, 255);
  EXPECT_EQ(c->Layers().LayersCurrent(), 1);
  EXPECT_TRUE(form->Aktionabschwaechen->isEnabled());
  // The button's own state; its tool bar follows the document rules.
  EXPECT_TRUE(form->Action_Abschwaechen->isEnabledTo(form->Undo_AdvToolBar));
  EXPECT_EQ(form->StatusBar1->PanelText(0), "Aktion abschwächen ?");

  // The command changes the action layer; OK keeps it.
  c->Layers()[1].Bitmap().Fill(kDone);
  EXPECT_EQ(Px(c, 0, 5, 5), kBase) << "the base is untouched while the action runs";

  // The next command commits it first.
  form->MergeTemplayer(form.get(), true);
  ASSERT_EQ(c->LayerCount(), 1);
  EXPECT_FALSE(c->templayer);
  EXPECT_EQ(c->templayernr, 0);
  EXPECT_EQ(Px(c, 0, 5, 5), kDone);
  EXPECT_FALSE(form->Aktionabschwaechen->isEnabled());
  EXPECT_FALSE(form->Action_Abschwaechen->isEnabledTo(form->Undo_AdvToolBar));
  EXPECT_TRUE(form->LastMergeError.isEmpty());
}

// Cancel has to give back the picture and the exact selection, though SetTemplayer replaces that
// selection while the action runs.
TEST_F(ActionLayerWindow, OneLayerWithSelectionCancelRestoresTheSelectionOutlinedRed) {
  TMDIChild* c = NewDoc();
  TImageEnVect* v = c->ImageEnVect;
  v->SelectEllipse(20, 15, 16, 12);
  const QRect selBefore = v->Selection().Bounds();
  // Taken as a copy, because the live mask changes as soon as the action layer is made. Equal
  // bounds alone would not prove that the ellipse came back and not its box.
  const TIEMask maskBefore = v->Selection().Mask();
  ASSERT_TRUE(RunPixelOperation("Sepia", false, true));
  form->SetTemplayer(form.get(), true, false);
  ASSERT_EQ(c->LayerCount(), 2);
  const TIELayer& a = c->Layers()[1];
  EXPECT_EQ(QRect(a.PosX, a.PosY, a.Bitmap().Width(), a.Bitmap().Height()), selBefore)
      << "only the selected pixels, at their place";
  EXPECT_EQ(a.Bitmap().Alpha(0, 0), 0) << "corner of the box outside the ellipse";
  EXPECT_EQ(a.Bitmap().Alpha(a.Bitmap().Width() / 2, a.Bitmap().Height() / 2), 255);
  // The selection's box is also kept outside the document, in ActionSelRect, with ActionSelActive
  // telling that it applies.
  EXPECT_TRUE(ActionSelActive);
  EXPECT_EQ(form->ActionSelRect, selBefore);

  c->Layers()[1].Bitmap().Fill(kDone);
  // Cancel: the caller drops the recorded step and removes the action layer.
  c->Proc().ClearUndo();
  form->RemoveTemplayer(form.get());
  ASSERT_EQ(c->LayerCount(), 1);
  EXPECT_FALSE(c->templayer);
  EXPECT_EQ(Px(c, 0, 20, 15), kBase);
  EXPECT_TRUE(v->Selected());
  EXPECT_EQ(v->Selection().Bounds(), selBefore);
  EXPECT_TRUE(v->Selection().Mask() == maskBefore);
  // The colour value has red in its lowest byte, so 0x0000FF is pure red.
  EXPECT_EQ(v->property("SelectionColor2").toUInt(), 0x0000FFu);
  EXPECT_TRUE(v->VisibleSelection());
  EXPECT_EQ(c->Proc().UndoCount(), 0);
}

// During the action the selection is the action layer's whole box, so that the command reaches all
// of it. The user's own outline has to be kept aside and put back by the merge.
TEST_F(ActionLayerWindow, WhileTheActionRunsItsWholeLayerIsSelectedAndTheUsersOutlineComesBackAfter) {
  TMDIChild* c = NewDoc();
  TImageEnVect* v = c->ImageEnVect;
  v->SelectEllipse(20, 15, 16, 12);
  const TIEMask outline = v->Selection().Mask();
  int hookCalls = 0;
  bool buttonUpInHook = false;
  // The hook notes the button's state at the moment of the call. Checking it after SetTemplayer
  // would not show whether the button was released before the hook ran.
  dispatch::DispatcherHooks().LyrsMoveMouseUp = [&](QObject* sender) {
    ++hookCalls;
    buttonUpInHook = sender == form.get() && !form->LyrsMove_AdvGlowButton->isChecked();
  };
  form->LyrsMove_AdvGlowButton->SetDown(true);
  form->SetTemplayer(form.get(), true, false);
  // The hook captures locals of this test by reference, so it must not stay installed beyond them.
  // Clearing it here also keeps the merge below out of the count.
  dispatch::DispatcherHooks().LyrsMoveMouseUp = nullptr;
  EXPECT_EQ(hookCalls, 1);
  EXPECT_TRUE(buttonUpInHook) << "the layer's lock follows the released layer-move button";
  ASSERT_EQ(c->LayerCount(), 2);
  const TIELayer& a = c->Layers()[1];
  EXPECT_EQ(v->Selection().Bounds(), QRect(a.PosX, a.PosY, a.Bitmap().Width(), a.Bitmap().Height()));
  EXPECT_EQ(v->Selection().Mask().Value(a.PosX, a.PosY), 255) << "the box corner outside the ellipse is selected too";
  EXPECT_TRUE(v->VisibleSelection());

  // Copied now because the merge removes the layer that a refers to; reading a.PosX afterwards
  // would touch a dead object.
  const QPoint corner(a.PosX, a.PosY);
  c->Layers()[1].Bitmap().Fill(kDone);
  // The merge itself ("Aktion abschliessen" then runs the hand button, which deselects).
  form->MergeTemplayer(form.get(), true);
  ASSERT_EQ(c->LayerCount(), 1);
  EXPECT_TRUE(v->Selection().Mask() == outline) << "the ellipse, not the box of the action layer";
  EXPECT_EQ(Px(c, 0, 20, 15), kDone) << "the ellipse's centre";
  // The fill covered the whole box, yet the base keeps its colour at the corner: the ellipse still
  // limits what the merge writes.
  EXPECT_EQ(Px(c, 0, corner.x(), corner.y()), kBase) << "outside the ellipse nothing changed";
}

// Hiding the outline affects only its display. The selection made for the action layer must exist
// all the same, since commands work through it.
TEST_F(ActionLayerWindow, WithTheOutlineHiddenTheSelectAllStaysHidden) {
  TMDIChild* c = NewDoc();
  c->ImageEnVect->Select(5, 5, 15, 12);
  // Set before SetTemplayer, which reads this state when it selects the action layer.
  form->Auswahlausblenden->setChecked(true);
  form->SetTemplayer(form.get(), true, false);
  EXPECT_TRUE(c->ImageEnVect->Selected());
  EXPECT_FALSE(c->ImageEnVect->VisibleSelection());
  form->Auswahlausblenden->setChecked(false);
}

TEST_F(ActionLayerWindow, FinishActionCommitsAndTheSelectionStays) {
  TMDIChild* c = NewDoc();
  c->ImageEnVect->Select(5, 5, 15, 12);
  form->SetTemplayer(form.get(), true, false);
  ASSERT_EQ(c->LayerCount(), 2);
  c->Layers()[1].Bitmap().Fill(kDone);
  form->Action_EndClick(form->Action_End);
  ASSERT_EQ(c->LayerCount(), 1);
  EXPECT_FALSE(c->templayer);
  EXPECT_EQ(Px(c, 0, 6, 6), kDone);
  EXPECT_EQ(Px(c, 0, 2, 2), kBase) << "outside the selection";
  // The help topic is the trace left by the hand button, showing that the click went on to it
  // after the merge.
  EXPECT_EQ(form->hhTopic, "hand.htm");
}

// On a picture that already has several layers the command works directly on the current one. Both
// layer numbers then name the same layer, 1, and MergeTemplayer has no pair to merge.
TEST_F(ActionLayerWindow, TwoLayerPictureGetsNoActionLayerAndTheMergeChangesNothing) {
  TMDIChild* c = NewDoc();
  TIEBitmap top(40, 30);
  top.Fill(TRGB{1, 2, 3});
  c->Layers().LayersAdd(top);
  c->Layers()[1].Name = "Ebene 1";
  // Both pictures are copied by value, so the later comparison is against the state before
  // SetTemplayer and not against the live layers.
  const TIEBitmap before0 = c->Layers()[0].Bitmap(), before1 = c->Layers()[1].Bitmap();
  form->SetTemplayer(form.get(), true, false);
  EXPECT_EQ(c->LayerCount(), 2);
  EXPECT_FALSE(c->templayer);
  EXPECT_EQ(c->templayernr, 1);
  EXPECT_EQ(c->befortemplayernr, 1);
  form->MergeTemplayer(form.get(), true);
  ASSERT_EQ(c->LayerCount(), 2);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before0));
  EXPECT_TRUE(c->Layers()[1].Bitmap().SameContent(before1));
  EXPECT_EQ(c->Layers()[1].Name, "Ebene 1");
}

// The third argument of SetTemplayer asks for an empty layer, but a selection overrules it and its
// pixels are copied as usual.
TEST_F(ActionLayerWindow, EmptyActionLayerIsFullyTransparentWithoutSelectionAndCopiedWithOne) {
  TMDIChild* c = NewDoc();
  form->SetTemplayer(form.get(), true, true);
  ASSERT_EQ(c->LayerCount(), 2);
  const TIEBitmap& a = c->Layers()[1].Bitmap();
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) ASSERT_EQ(a.Alpha(x, y), 0) << x << "," << y;
  EXPECT_TRUE(c->lasttemplayer_leer);
  // Back to a single layer, because SetTemplayer makes a new action layer only on a one-layer
  // picture without one.
  form->RemoveTemplayer(form.get());

  c->ImageEnVect->Select(4, 4, 10, 10);
  form->SetTemplayer(form.get(), true, true);
  ASSERT_EQ(c->LayerCount(), 2);
  // Layer pixel (2, 2) is picture pixel (6, 6), since the selection starts at (4, 4).
  EXPECT_EQ(c->Layers()[1].Bitmap().Alpha(2, 2), 255);
  EXPECT_EQ(Px(c, 1, 2, 2), kBase);
}

// With false the merge writes the action into the base but leaves the action layer in place for
// further work. The helper layer BBMask is removed either way.
TEST_F(ActionLayerWindow, KeptActionLayerStaysAboveTheMergedBaseAndBBMaskGoes) {
  TMDIChild* c = NewDoc();
  form->SetTemplayer(form.get(), true, false);
  c->Layers()[1].Bitmap().Fill(kDone);
  c->Layers().LayersAdd(ielkImage);
  c->Layers()[2].Name = "BBMask";
  form->MergeTemplayer(form.get(), false);
  ASSERT_EQ(c->LayerCount(), 2);
  EXPECT_EQ(c->Layers()[1].Name, "TempLayer");
  EXPECT_EQ(c->templayernr, 1);
  EXPECT_TRUE(c->templayer);
  EXPECT_EQ(Px(c, 0, 3, 3), kDone);
}

// A merge that fails must leave the user's work where it was: base untouched, action layer still
// painted, and templayer still set so that a later merge can try again.
TEST_F(ActionLayerWindow, AFailedMergeIsReportedAndKeepsTheActionLayer) {
  TMDIChild* c = NewDoc();
  form->SetTemplayer(form.get(), true, false);
  c->Layers()[1].Bitmap().Fill(kDone);
  c->Layers()[1].IsMask = true;  // no longer mergeable
  // The answer is queued before the merge because the error message opens a dialog during the
  // call.
  Dialogs().Answer(vcl::mrOk);
  form->MergeTemplayer(form.get(), true);
  EXPECT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_FALSE(form->LastMergeError.isEmpty());
  ASSERT_EQ(c->LayerCount(), 2);
  EXPECT_TRUE(c->templayer);
  EXPECT_EQ(Px(c, 0, 3, 3), kBase);
  EXPECT_EQ(Px(c, 1, 3, 3), kDone);
  // Closing the document runs the hand button, whose merge fails and is told once more.
  Dialogs().AnswerAllWith(vcl::mrOk);
}

// Channel editing shows a grey view in the layer while the colour picture is held in
// RunnerViews().ChannelRGB. The merge therefore has two targets: the layer below and that channel
// of the colour picture.
TEST_F(ActionLayerWindow, EditingChannelCWritesItBackIntoTheColourPicture) {
  TMDIChild* c = NewDoc(8, 6, CreateRGB(50, 100, 150));
  TIEBitmap rgb = c->Layers()[0].Bitmap();
  RunnerViews().ChannelRGB = &rgb;
  // The palette shows channel C: the CMYK work picture and the grey channel view.
  TIEBitmap view;
  // The split also turns rgb itself into the CMYK work picture; the merge has to convert it back
  // before the RGB check below can hold.
  ASSERT_TRUE(mytools::SplitCMYK(rgb, view, QLatin1Char('C'), true));
  c->Layers()[0].SetBitmap(view, false);
  // The letter must be set before SetTemplayer, which names the layer by it and gives
  // "ChannelLayer" here.
  EditChannel = QLatin1Char('C');
  form->SetTemplayer(form.get(), true, false);
  ASSERT_EQ(c->LayerCount(), 2);
  EXPECT_EQ(c->Layers()[1].Name, "ChannelLayer");
  // The command takes all cyan away.
  c->Layers()[1].Bitmap().Fill(TRGB{0, 0, 0});
  form->MergeTemplayer(form.get(), true);
  EXPECT_TRUE(form->LastMergeError.isEmpty()) << form->LastMergeError.toStdString();
  ASSERT_EQ(c->LayerCount(), 1);
  // No cyan: red rises to the brightest channel (255 - K).
  EXPECT_EQ(rgb.Pixel(3, 3), CreateRGB(150, 100, 150));
  EXPECT_EQ(Px(c, 0, 3, 3), (TRGB{0, 0, 0})) << "the layer picture is merged as it was";
}

// If the write-back fails the layers must not be merged either, or the channel edit would be gone
// from the action layer without having reached the colour picture.
TEST_F(ActionLayerWindow, AChannelThatCannotBeWrittenBackIsReportedAndNothingIsLost) {
  TMDIChild* c = NewDoc();
  EditChannel = QLatin1Char('L');  // no palette picture to write into
  form->SetTemplayer(form.get(), true, false);
  ASSERT_EQ(c->LayerCount(), 2);
  Dialogs().Answer(vcl::mrOk);
  form->MergeTemplayer(form.get(), true);
  EXPECT_FALSE(form->LastMergeError.isEmpty());
  EXPECT_EQ(c->LayerCount(), 2);
  EXPECT_TRUE(c->templayer);
  // Closing the document runs the hand button, whose merge fails and is told once more.
  Dialogs().AnswerAllWith(vcl::mrOk);
}

// The undo caption is built from the command name, the channel letter and "channel". A letter that
// is no channel, such as 'A', leaves the bare name.
TEST_F(ActionLayerWindow, Undo4RGBChannelRecordsNameLetterChannel) {
  TMDIChild* c = NewDoc();
  TIEBitmap rgb = c->Layers()[0].Bitmap();
  RunnerViews().ChannelRGB = &rgb;
  EditChannel = QLatin1Char('G');
  form->SetTemplayer(form.get(), true, false);
  form->Undo4RGBChannel(form.get(), "GrayWorld", false);
  ASSERT_GE(c->Proc().UndoCount(), 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "GrayWorld Gchannel");
  // For channel 'G' an action layer starts out as "ChannelLayer"; after Undo4RGBChannel the
  // current layer goes by "TempLayer".
  EXPECT_EQ(c->Layers().CurrentLayer().Name, "TempLayer");
  EXPECT_TRUE(form->Aktionabschwaechen->isEnabled());
  EXPECT_EQ(form->StatusBar1->PanelText(0), "Jetzt Aktion abschwächen ?");

  EditChannel = QLatin1Char('A');
  // A step to be dropped: with true as the last argument Undo4RGBChannel removes the newest step
  // before it records its own.
  c->Proc().SaveUndoCaptioned("x");
  form->Undo4RGBChannel(form.get(), "GrayWorld", true);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "GrayWorld") << "delundo dropped x first";
}

// The added text layer is the current one, so the runner has no pixels to work on. It must refuse
// before the undo step is saved, or an undo would do nothing visible.
TEST_F(ActionLayerWindow, RunnerRefusesNonImageLayersAndRecordsNothing) {
  TMDIChild* c = NewDoc();
  c->Layers().LayersAdd(ielkText);
  EXPECT_FALSE(RunPixelOperation("Sepia", false, true));
  EXPECT_EQ(c->Proc().UndoCount(), 0);
}

// Scanlines halves the odd rows, rounding down: (200, 100, 51) becomes (100, 50, 25). The
// selection ends before column 5, so (7, 1) lies outside although its row is odd.
TEST_F(ActionLayerWindow, RunnerUsesTheCanvasSelection) {
  TMDIChild* c = NewDoc(10, 4, CreateRGB(200, 100, 51));
  c->ImageEnVect->Select(0, 0, 5, 4);
  ASSERT_TRUE(RunPixelOperation("Scanlines", true, true));
  EXPECT_EQ(Px(c, 0, 1, 1), CreateRGB(100, 50, 25));
  EXPECT_EQ(Px(c, 0, 7, 1), CreateRGB(200, 100, 51)) << "outside the selection";
  EXPECT_EQ(Px(c, 0, 1, 0), CreateRGB(200, 100, 51)) << "even row";
  EXPECT_EQ(form->ProgressBar1->Position(), 0);
}

// Pumping messages can let a second command start in the middle of the first. The runner and
// SetTemplayer both have to refuse then, leaving neither an undo step nor an action layer.
TEST_F(ActionLayerWindow, CommandsAreRefusedWhileTheSameDocumentProcessesMessages) {
  TMDIChild* c = NewDoc();
  // The result starts as true so that only a real refusal can make it false, and ran proves that
  // the timer fired at all.
  bool ran = false, result = true;
  // A zero timer fires only when events are processed, which puts this call inside
  // ProcessMessagesFor.
  QTimer::singleShot(0, [&] {
    ran = true;
    result = RunPixelOperation("Sepia", false, true);
    form->SetTemplayer(form.get(), true, false);
  });
  form->ProcessMessagesFor(c);
  ASSERT_TRUE(ran);
  EXPECT_FALSE(result);
  EXPECT_EQ(c->Proc().UndoCount(), 0);
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_TRUE(RunPixelOperation("Sepia", false, true)) << "between commands it runs";
}

}  // namespace

namespace {

// RenderHighPass belongs to the one command, RepaintAlphaView follows each run, and
// ReselectChannel is called only while a channel is edited.
TEST_F(ActionLayerWindow, RunnerHooksRunAtTheirPoints) {
  TMDIChild* c = NewDoc();
  int highPass = 0, alphaView = 0;
  QString reselected;
  RunnerHooks().RenderHighPass = [&] { ++highPass; };
  RunnerHooks().RepaintAlphaView = [&] { ++alphaView; };
  RunnerHooks().ReselectChannel = [&](QChar ch) { reselected += ch; };
  ASSERT_TRUE(RunPixelOperation("HochpassSharpen", false, true));
  EXPECT_EQ(highPass, 1) << "rendered even without the pixel loop";
  ASSERT_TRUE(RunPixelOperation("Sepia", false, true));
  EXPECT_EQ(highPass, 1);
  EXPECT_EQ(alphaView, 2);
  EXPECT_TRUE(reselected.isEmpty());
  EditChannel = QLatin1Char('R');
  ASSERT_TRUE(RunPixelOperation("Sepia", false, true));
  EXPECT_EQ(reselected, "R");
  // Three commands have run but only the first two recorded a step; for a channel the step is left
  // to Undo4RGBChannel.
  EXPECT_EQ(c->Proc().UndoCount(), 2) << "no step of its own while a channel is edited";
  // The hooks hold references to this test's counters, so they are reset before those go out of
  // scope.
  RunnerHooks() = TRunnerHooks();
}

// The write-back must add the layer's position: layer pixel (0, 0) belongs at picture pixel (4,
// 3). Without the offset the change would land at the picture's corner, which the last check rules
// out.
TEST_F(ActionLayerWindow, ChannelWriteBackOfASelectionLayerLandsAtItsPicturePlace) {
  TMDIChild* c = NewDoc(12, 10, CreateRGB(1, 2, 3));
  TIEBitmap rgb = c->Layers()[0].Bitmap();
  RunnerViews().ChannelRGB = &rgb;
  EditChannel = QLatin1Char('R');
  c->ImageEnVect->Select(4, 3, 8, 7);
  form->SetTemplayer(form.get(), true, false);
  ASSERT_EQ(c->LayerCount(), 2);
  ASSERT_EQ(c->Layers()[1].PosX, 4);
  // Green and blue are 0 on purpose. The colour picture must still keep 2 and 3 there, because
  // only the red byte is written back.
  c->Layers()[1].Bitmap().Fill(CreateRGB(250, 0, 0));
  form->MergeTemplayer(form.get(), true);
  EXPECT_TRUE(form->LastMergeError.isEmpty()) << form->LastMergeError.toStdString();
  EXPECT_EQ(rgb.Pixel(4, 3), CreateRGB(250, 2, 3));
  // The selection's right and lower edges are exclusive, so (7, 6) is its last pixel, and (3, 3)
  // lies just left of it.
  EXPECT_EQ(rgb.Pixel(7, 6), CreateRGB(250, 2, 3));
  EXPECT_EQ(rgb.Pixel(3, 3), CreateRGB(1, 2, 3));
  EXPECT_EQ(rgb.Pixel(0, 0), CreateRGB(1, 2, 3));
}

}  // namespace

namespace {

// A second command on a running action first commits the earlier result, so the base always holds
// the last finished action and the same layer serves the next one.
TEST_F(ActionLayerWindow, ReusingTheActionLayerCommitsItIntoTheBaseAndKeepsWorkingOnIt) {
  TMDIChild* c = NewDoc();
  form->SetTemplayer(form.get(), true, false);
  c->Layers()[1].Bitmap().Fill(kDone);
  form->SetTemplayer(form.get(), false, false);
  ASSERT_EQ(c->LayerCount(), 2) << "no second action layer";
  EXPECT_TRUE(c->templayer);
  EXPECT_EQ(c->templayernr, 1);
  EXPECT_EQ(c->befortemplayernr, 0);
  EXPECT_EQ(Px(c, 0, 2, 2), kDone) << "the first action is in the base";
  EXPECT_EQ(c->Layers().LayersCurrent(), 1);
  form->MergeTemplayer(form.get(), true);
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_EQ(Px(c, 0, 2, 2), kDone);
}

}  // namespace

namespace {

// The rebuilt layer takes only its place from the selection. Unlike SetTemplayer, which copies the
// selected pixels even when an empty layer is asked for, ReSetTemplayer leaves it transparent.
TEST_F(ActionLayerWindow, RebuildAfterUndoMakesATempLayerFromTheSelectionAndKeepsItOnDisk) {
  TMDIChild* c = NewDoc();
  c->ImageEnVect->Select(5, 4, 15, 12);
  const TIEMask before = c->ImageEnVect->Selection().Mask();
  EditChannel = QLatin1Char('R');  // the rebuilt layer is always "TempLayer"
  form->ReSetTemplayer(form.get(), true, true);
  ASSERT_EQ(c->LayerCount(), 2);
  const TIELayer& a = c->Layers()[1];
  EXPECT_EQ(a.Name, "TempLayer");
  EXPECT_EQ(QPoint(a.PosX, a.PosY), QPoint(5, 4));
  EXPECT_EQ(a.Bitmap().Alpha(3, 3), 0) << "made empty, selection or not";
  EXPECT_TRUE(c->templayer);
  EXPECT_TRUE(c->ImageEnVect->Selection().Mask() == before);
  // The file name has no extension, so QImage finds the format from the content.
  const QImage saved(ProgramDir() + "temp/tmpsel");
  ASSERT_FALSE(saved.isNull());
  // The mask is saved at the size of the whole picture, not of the selection's box, so it can be
  // read back without an offset: 255 inside, 0 outside.
  EXPECT_EQ(saved.size(), QSize(40, 30));
  EXPECT_EQ(qGray(saved.pixel(6, 5)), 255);
  EXPECT_EQ(qGray(saved.pixel(1, 1)), 0);
  // Closing the document runs the hand button, whose merge fails and is told once more.
  Dialogs().AnswerAllWith(vcl::mrOk);
}

}  // namespace
