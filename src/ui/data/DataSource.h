#pragma once

#include <QObject>

class QueryTableModel;

/// The current row of a model, shared by a grid, a navigator and field editors.
class DataSource : public QObject {
  Q_OBJECT

public:
  explicit DataSource(QueryTableModel& model, QObject* parent = nullptr);

  QueryTableModel& Model() const { return model_; }
  /// The current row, -1 when there is none.
  int Row() const { return row_; }
  void SetRow(int row);
  /// 1-based number of the current row, 0 without one.
  int RecNo() const { return row_ + 1; }
  /// At the first row (or without any).
  bool Bof() const;
  /// At the last row of the whole result (or without any).
  bool Eof() const;
  void Prior();
  /// Reads the next step of rows when the current row is the last one read.
  void Next();

signals:
  void RowChanged(int row);

private:
  QueryTableModel& model_;
  int row_ = -1;
};
