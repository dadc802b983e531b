/*
 * Shared helpers for the main-window tests and the LoggedOnWindow fixture's setup. The fixture
 * first creates the same tables (the bystanders plus the hostile names for each provider kind) in
 * a SQLite source file and in the MariaDB schema. It then builds the app over them and the main
 * form, and logs on by accepting the logon dialog. ModalSequence polls every 10 ms for the active
 * modal dialog and hands each new one to the next act in turn. It must therefore exist before the
 * code that raises those dialogs runs.
 */
#include "MainWindowFixture.h"

#include "ObjectViewFixture.h"
#include "app/DBObjectView.h"
#include "app/Lithomere.h"
#include "base/AppConfigUtils.h"
#include "db/DBObjectFactory.h"
#include "platform/dac/Connection.h"

#include "../ui/ModalDialog.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTreeWidget>

namespace apptest {

std::string Title(const QWidget& window) { return window.windowTitle().toStdString(); }

void LetEventsRun() {
  // Ten waits of 10 ms each, about 100 ms in all, each one pumping the event loop so queued events
  // get handled.
  for (int i = 0; i < 10; ++i) QTest::qWait(10);
}

std::string Script(int statements) {
  std::string script;
  for (int i = 0; i < statements; ++i) script += "select " + std::to_string(i) + ";\n";
  return script;
}

bool SelectObject(TDBObjectView& view, QTreeWidgetItem* category, const std::string& name) {
  for (int i = 0; category && i < category->childCount(); ++i) {
    category->treeWidget()->setCurrentItem(category->child(i));
    const auto object = view.GetSelectedObject();
    if (object && object->Name == name) return true;
  }
  return false;
}

ModalSequence::ModalSequence(std::vector<std::function<void(QDialog&)>> acts) : acts_(std::move(acts)) {
  QObject::connect(&poll_, &QTimer::timeout, [this] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A tick does nothing when no modal dialog is up, when it is the dialog already handled (last_
    // is a QPointer, so it reads null once that dialog is destroyed), or when every act has been
    // used.
    if (!dialog || dialog == last_ || next_ >= acts_.size()) return;
    last_ = dialog;
    shown_.push_back(dialog->metaObject()->className());
    acts_[next_++](*dialog);
    // An act that leaves its dialog open has it rejected, so the next tick can see the next
    // dialog.
    if (dialog->isVisible()) dialog->reject();
  });
  poll_.start(10);
}

LoggedOnWindow::LoggedOnWindow() {
  WriteAppSetting("ShowTaskListOnLaunch", "0");
  {
    dac::Connection source("SQLite");
    source.SetDatabase(SourceFile());
    source.SetSpecificOption("ForceCreateDatabase", "True");
    source.Connect();
    dac::Connection target = schema_.Connect();
    for (dac::Connection* connection : {&source, &target})
      for (const std::string& name : Tables(connection->ProviderName())) CreateTable(*connection, name);
  }
  app_ = std::make_unique<LoggedOnApp>(SourceFile(), schema_);
  window_ = std::make_unique<TMainForm>();
  LogOn();
}

std::vector<std::string> LoggedOnWindow::Tables(const std::string& kind) {
  std::vector<std::string> names = kBystanders;
  for (const std::string& name : HostileNames(kind)) names.push_back(name);
  return names;
}

void LoggedOnWindow::LogOn() {
  uitest::OnModalDialog ok([](QDialog& dialog) { dialog.accept(); });
  window_->Controls().actLogon->trigger();
  ASSERT_TRUE(ok.Seen());
}

TDBObjectFactory& LoggedOnWindow::SourceSide() const { return *TLithomere::Instance().GetSourceDBObjectFactory(); }
TDBObjectFactory& LoggedOnWindow::TargetSide() const { return *TLithomere::Instance().GetTargetDBObjectFactory(); }

} // namespace apptest
