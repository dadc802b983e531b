/*
 * Previews what a table destination produced. When the destination writes a SQL script, the first
 * kScriptPreviewLines lines of that file go to the text viewer; otherwise a data view form runs a
 * select-all query for the destination table against the target database.
 */
#include "ui/TableDestDataViewer.h"

#include "base/TextFiles.h"
#include "convert/DestDBObjects.h"
#include "convert/TableDestOptions.h"
#include "db/DBObjectFactory.h"
#include "db/schema/DBDictionary.h"
#include "ui/DataCellText.h"
#include "ui/TextViewerForm.h"
#include "ui/ViewDataForm.h"

namespace {

/// Lines of a script the viewer shows at most.
constexpr int kScriptPreviewLines = 1000;

} // namespace

void TTableDestDataViewer::View(TDestOptions& destOptions) {
  // Throws std::bad_cast when the options are not table options.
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
