#pragma once

#include <QColor>
#include <QWidget>

#include <string>

class QAbstractButton;
class QComboBox;
class QLabel;
class TDBLogonOption;
class TSSHConnection;
namespace dac {
class Connection;
} // namespace dac

/// The logon frame of one side: edits the side's logon option, connects the side's connection
/// (through the SSH tunnel when asked), shows the connection state and keeps the kind's list of
/// recent logons. Descendants design the controls; this class finds lblConnect, btnConnect,
/// btnHelp and cbbRecentDatabases among them by name. Connection, SSH connection and logon
/// option belong to the side's TDBLogon, which outlives the frame.
class TDBLogonForm : public QWidget {
  Q_OBJECT

public:
  /// Layouts of Init: 0 tests a connection, 1 is a dialog of its own that closes after a
  /// successful connect, 2 sits in the logon dialog, 3 edits the settings only.
  enum { kModeTestConnection = 0, kModeOwnDialog = 1, kModeEmbedded = 2, kModeSettingsOnly = 3 };

  explicit TDBLogonForm(QWidget* parent);
  ~TDBLogonForm() override;

  dac::Connection* Connection = nullptr;
  TSSHConnection* SSHConnection = nullptr;
  TDBLogonOption* LogonOption = nullptr;
  int Mode = kModeEmbedded;

  /// Finds the common controls, binds the buttons and applies the mode's layout.
  void Init(int mode);
  /// Binds the frame to the side's connection and fills the controls.
  void SetConnection(dac::Connection& connection);
  void ShowConnectionState();
  /// Puts the focus into the first empty field in tab order (else the first field), so that
  /// typing goes where the logon needs it.
  void FocusFirstEmptyField();
  /// "Source" or "Dest" when the two sides have factories of their own, else empty.
  std::string GetRecentPrefix() const;
  bool IsSourceSide() const;
  bool IsTargetSide() const;

  /// The Connect button: connects and shows what failed in an error box.
  void ConnectButtonClick();
  /// Connects the side with the values shown. Raises the error's message followed by
  /// GetDescription when the connect fails; the side is then closed and shows "Cannot Connect.".
  void ConnectClick();
  void HelpClick();
  /// Connects without a database, to list what the server offers. False when Validate refused.
  bool ConnectForList();

  static QColor ConnectedColor() { return {0, 128, 0}; }
  static QColor FailedColor() { return {255, 0, 0}; }

protected:
  virtual void InitControls() = 0;
  virtual void BeforeConnect() {}
  virtual void Connect();
  /// Shows its own message and focuses the offending control when it refuses.
  virtual bool Validate() = 0;
  virtual void PrepareDatabase() {}
  /// Appended to connect errors.
  virtual std::string GetDescription() const { return {}; }
  virtual void LoadFromOption(TDBLogonOption& option) = 0;
  virtual void SaveToOption(TDBLogonOption& option) = 0;

  /// The base connect: the tunnel when the option asks for it, then the connection.
  void ConnectDirect();
  void InitRecentCombo();
  /// Lists the stored logons, newest first and current; gives how many.
  int FillRecentCombo();
  /// Closes the connection, then the tunnel.
  void CloseConnection();
  /// Sets the status text; an invalid colour is the window text colour.
  void SetStatus(const QString& text, const QColor& color = {});

  QLabel* lblConnect = nullptr;
  QAbstractButton* btnConnect = nullptr;
  QAbstractButton* btnHelp = nullptr;
  QComboBox* cbbRecentDatabases = nullptr;

private:
  void FindControls();
  void RecentSelected();
  void LoadRecent(const std::string& name);
  void OpenTunnelIfNeeded();
  void DoConnect();
  void RememberLogon();
  QString ConnectedText() const;
  QString NotConnectedText() const;
};
