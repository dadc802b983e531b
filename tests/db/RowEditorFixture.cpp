/*
 * Builds the dialect helper and dictionary that match the fixture's connection by its provider
 * name. It opens a statement's rows with an editor over them, and dumps rows through a plain
 * query. Show replaces any earlier rows and editor.
 */
#include "RowEditorFixture.h"

#include "db/DBObjectFactory.h"
#include "platform/dac/Query.h"

namespace dbtest {

// The parameter is moved into the member, so the initializers use this->connection. They can do so
// because connection is declared, and so initialized, before helper and dictionary.
RowEditorFixture::RowEditorFixture(dac::Connection connection)
    : connection(std::move(connection)), helper(TDBObjectFactory::CreateDBHelper(this->connection.ProviderName())),
      dictionary(TDBObjectFactory::CreateDictionary(this->connection)) {
  helper->SetConnection(this->connection);
}

RowEditor& RowEditorFixture::Show(const std::string& sql, std::size_t firstRows) {
  // The old editor refers to the old rows, so it is dropped before those rows are replaced.
  editor.reset();
  // Values beyond the default memory bound are kept in files in the fixture's temporary directory.
  rows = std::make_unique<ResultRows>(connection, helper.get(), ValueStore::kDefaultMemoryBound, dir.Path().string());
  rows->Open(sql, true, firstRows);
  editor = std::make_unique<RowEditor>(*rows, *helper, *dictionary);
  return *editor;
}

std::string RowEditorFixture::Dump(const std::string& sql) {
  dac::Query query(connection);
  query.SetSQL(sql);
  query.Open();
  std::string text;
  for (; !query.Eof(); query.Next()) {
    // A NULL value shows as "<NULL>", so it stays distinct from an empty string.
    for (std::size_t i = 0; i < query.Fields().size(); ++i)
      text += (query.IsNull(i) ? std::string("<NULL>") : query.AsString(i)) + "|";
    text += "\n";
  }
  return text;
}

} // namespace dbtest
