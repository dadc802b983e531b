/*
 * Shows a table destination's output. When the destination writes an SQL file, up to
 * kScriptPreviewLines lines of that file go to the text viewer. Otherwise a data window runs a
 * select-all on the target table through the published target factory.
 */
#include "ui/pages/TableDestDataViewer.h"

#include "base/text/TextFiles.h"
#include "convert/dest/TableDestOptions.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "ui/data/DataCellText.h"
#include "ui/data/ViewDataForm.h"
#include "ui/forms/TextViewerForm.h"
#include "ui/published/DBGlobalStore.h"

namespace {

/// Lines of a script the viewer shows at most.
constexpr int kScriptPreviewLines = 1000;

} // namespace

void TTableDestDataViewer::View(TDestOptions& destOptions) {
  // A reference dynamic_cast throws std::bad_cast when the options belong to another kind of
  // destination.
  auto& dest = dynamic_cast<TTableDestOptions&>(destOptions);
  if (dest.WritesSqlFile()) {
    PreviewTextFile(dest.GetSaveToSqlFile(), kScriptPreviewLines, ShowInTextViewer);
    return;
  }
  TDBObjectFactory& target = PublishedTargetDBObjectFactory();
  TViewDataForm form;
  form.setWindowTitle(QString::fromStdString("Table " + PlainCellText(dest.GetTableName())));
  form.SetHelper(target);
  form.ShowSql(target.GetDictionary().GetSelectAllSql(dest.GetSchema(), dest.GetTableName()));
}
