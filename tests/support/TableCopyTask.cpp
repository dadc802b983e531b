/*
 * Points a table-to-table session at a source and a destination table, sets the load type from its
 * text and maps the fields automatically. The reference casts throw std::bad_cast if the session
 * holds other kinds of options, and value() throws std::bad_optional_access when the load type
 * text is not recognised.
 */
#include "support/TableCopyTask.h"

#include "convert/dest/DestSetOptions.h"
#include "convert/dest/TableDestOptions.h"
#include "convert/source/SourceSetOptions.h"
#include "convert/source/TableSourceOptions.h"
#include "convert/task/ConvertSession.h"

namespace testsupport {

TTableDestOptions& SetTableCopy(TConvertSession& session, const std::string& source, const std::string& dest,
                                const std::string& loadType) {
  dynamic_cast<TTableSourceOptions&>(*session.SourceSetOptions->SourceOptions).SetTableName(source);
  auto& options = dynamic_cast<TTableDestOptions&>(*session.DestSetOptions->DestOptions);
  options.SetTableName(dest);
  options.SetLoadType(LoadTypeOfText(loadType).value());
  options.Refresh();
  options.AddAllFieldsAutoDetect();
  return options;
}

} // namespace testsupport
