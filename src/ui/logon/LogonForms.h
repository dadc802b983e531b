#pragma once

#include <memory>

class QWidget;
class TDBLogon;
class TDBLogonForm;

/// The logon frame of the logon's kind, bound to the logon's connection, SSH connection and logon
/// option (which outlive it) and filled from the newest recent logon. Kinds without a frame raise
/// "TDBObjectFactory.CreateLogonForm Error DBType: <kind>".
std::unique_ptr<TDBLogonForm> CreateLogonForm(TDBLogon& logon, QWidget* parent = nullptr);
