/*
 * Shows one date, time or date-time field in a date picker and writes what is picked back through
 * the bound FieldDataLink. ShowValue parses the link's text with ParseDateValue, keeps the result
 * in FShown and loads the picker, or shows the raw text instead when it does not parse. Each
 * change the user makes reaches Picked, which merges the picker's values into FShown with
 * WithPickedTime and sets the link's value, and that begins an edit. FFilling is set around
 * ShowValue so the picker's own change signal during loading writes nothing.
 */
#include "ui/data/DateDBViewForm.h"

#include "ui/data/FieldDataLink.h"
#include "ui/forms/Prompter.h"
#include "ui_DateDBViewForm.h"

#include <QDateTimeEdit>

namespace {

// Qt display format for each form, so a Date value shows no time and a Time value shows no date.
const char* DisplayFormat(TDateValue::Form form) {
  switch (form) {
  case TDateValue::Form::Date:
    return "yyyy-MM-dd";
  case TDateValue::Form::Time:
    return "HH:mm:ss.zzz";
  // DateTime leaves the switch and takes the full format below, as does any other value.
  case TDateValue::Form::DateTime:
    break;
  }
  return "yyyy-MM-dd HH:mm:ss.zzz";
}

/// The form a NULL of the field takes once something is entered.
TDateValue::Form FormOf(const dac::FieldDef* field) {
  // Without a field, or for any other type, a NULL is treated as a date-time.
  if (field && field->DataType == dac::FieldType::ftDate) return TDateValue::Form::Date;
  if (field && field->DataType == dac::FieldType::ftTime) return TDateValue::Form::Time;
  return TDateValue::Form::DateTime;
}

} // namespace

TDateDBViewForm::TDateDBViewForm(QWidget* parent) : TDBViewForm(parent), ui(std::make_unique<Ui::TDateDBViewForm>()) {
  ui->setupUi(this);
  // Qt starts at 1752 and clamps silently; the databases hold years from 100 on.
  ui->DateTimePicker->setMinimumDateTime(QDateTime(QDate(100, 1, 1), QTime(0, 0)));
  // The upper bound keeps three fraction digits, the most the picker holds.
  ui->DateTimePicker->setMaximumDateTime(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
  // UTC keeps the shown date and time exactly as the text gives them, with no local-time shift.
  ui->DateTimePicker->setTimeSpec(Qt::UTC);
  connect(ui->DateTimePicker, &QDateTimeEdit::dateTimeChanged, this, &TDateDBViewForm::Picked);
  ui->edtValueText->hide();
}

TDateDBViewForm::~TDateDBViewForm() = default;

std::string TDateDBViewForm::GetFileFilter() const { return "Text file (*.txt)|*.txt|All (*.*)|*.*"; }

// Modified means the link holds an edit begun here or elsewhere on the same link.
bool TDateDBViewForm::IsModified() const { return DataLink && DataLink->Editing(); }

void TDateDBViewForm::Bind(FieldDataLink* link) {
  DataLink = link;
  ShowValue();
}

void TDateDBViewForm::Unbind() { DataLink = nullptr; }

void TDateDBViewForm::ShowValue() {
  FFilling = true;
  const auto value = DataLink ? DataLink->Value() : std::nullopt;
  std::optional<TDateValue> parsed;
  if (value) {
    parsed = ParseDateValue(*value);
  } else {
    // NULL stays NULL until a date is picked; the picker starts from today.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    parsed = TDateValue{FormOf(DataLink ? DataLink->Field() : nullptr),
                        now.date().year(),
                        now.date().month(),
                        now.date().day(),
                        0,
                        0,
                        0,
                        {}};
  }
  const bool holds = parsed.has_value();
  // A NULL value always parses here through today's date, so the text box only shows a non-NULL
  // value that does not parse.
  ui->DateTimePicker->setVisible(holds);
  ui->edtValueText->setVisible(!holds);
  if (holds) {
    FShown = *parsed;
    ui->DateTimePicker->setDisplayFormat(DisplayFormat(FShown.form));
    ui->DateTimePicker->setDateTime(QDateTime(QDate(FShown.year, FShown.month, FShown.day),
                                              QTime(FShown.hour, FShown.minute, FShown.second, FShown.Milliseconds()),
                                              Qt::UTC));
    ui->DateTimePicker->setReadOnly(!DataLink || DataLink->ReadOnly());
  } else {
    // value is set here, because a NULL value never reaches this branch.
    ui->edtValueText->setText(QString::fromStdString(*value));
  }
  FFilling = false;
}

void TDateDBViewForm::Picked() {
  // FFilling drops the change signals that ShowValue's own setDateTime raises.
  if (FFilling || !DataLink) return;
  const QDateTime picked = ui->DateTimePicker->dateTime();
  const TDateValue value =
      WithPickedTime(FShown, picked.date().year(), picked.date().month(), picked.date().day(), picked.time().hour(),
                     picked.time().minute(), picked.time().second(), picked.time().msec());
  try {
    // SetValue begins the edit first, so a read-only field or a row that cannot be changed raises
    // here.
    DataLink->SetValue(DateValueText(value));
  } catch (const std::exception& e) {
    GetPrompter().ShowMessage(TMessageKind::Error, e.what());
    // Reloads the picker from the link, dropping the rejected pick from the screen.
    ShowValue();
  }
}
