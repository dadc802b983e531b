#include "support/TableCopyTask.h"

#include "convert/ConvertSession.h"
#include "convert/DestSetOptions.h"
#include "convert/SourceSetOptions.h"
#include "convert/TableDestOptions.h"
#include "convert/TableSourceOptions.h"

namespace testsupport {

TTableDestOptions& SetTableCopy(TConvertSession& session, const std::string& source, const std::string& dest,
                                const std::string& loadType) {
  dynamic_cast<TTableSourceOptions&>(*session.SourceSetOptions->SourceOptions).SetTableName(source);
  auto& options = dynamic_cast<TTableDestOptions&>(*session.DestSetOptions->DestOptions);
  options.SetTableName(dest);
  options.SetLoadType(loadType);
  options.Refresh();
  options.AddAllFieldsAutoDetect();
  return options;
}

} // namespace testsupport
