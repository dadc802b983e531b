/*
 * Builds a temporary certificate authority with OpenSSL and runs a small HTTPS/1.1 responder on
 * top of it for tests. The authority makes an EC P-256 key and a self-signed CA certificate,
 * writes that certificate as PEM to a temporary file, and issues leaf certificates whose subject
 * alternative name is an IP or DNS entry. The server takes a leaf from the authority and loads it
 * into its TLS context, then answers on a thread started in its constructor. For each connection
 * it does the handshake, reads the request head and body, records the request and picks a route by
 * path, with routes and requests guarded by one mutex.
 */
#include "support/LocalHttpsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <fstream>
#include <stdexcept>

namespace testsupport {
namespace {

// A silent route's wait polls in slices this long, so a stopping server leaves that wait within
// about this time.
constexpr int kPollMilliseconds = 50;
// One day in seconds: certificates run from a day before creation to a day after, so a small clock
// difference can't make them not yet valid.
constexpr long kValidSeconds = 86400;

// Wraps an OpenSSL free function as a unique_ptr deleter, so each handle type below gets an owning
// pointer that calls its own free.
template <auto Free>
struct Deleter {
  template <class T>
  void operator()(T* p) const {
    Free(p);
  }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free_all>>;

// Every certificate step reports failure through this, so any set-up error surfaces as one
// runtime_error that names the step.
void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

KeyPtr NewKey() {
  KeyPtr key(EVP_EC_gen("P-256"));
  Require(key != nullptr, "no key");
  return key;
}

// The context links issuer and subject so that values such as "hash" and "keyid:always" can be
// worked out; Require throws when the extension can't be made or added.
void AddExtension(X509* cert, X509V3_CTX& ctx, int nid, const std::string& value) {
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  Require(extension != nullptr && X509_add_ext(cert, extension, -1) == 1, "extension");
  X509_EXTENSION_free(extension);
}

/// A certificate for key named commonName; self-signed when issuer is null.
CertPtr MakeCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey,
                        const std::string& altName) {
  // Shared by every certificate made in the process, so each one gets its own serial number.
  static long serial = 1;
  CertPtr cert(X509_new());
  // The version field counts from zero: 2 means an X.509 v3 certificate, which the extensions
  // below need.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -kValidSeconds);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValidSeconds);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                             -1, 0);
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The root is its own issuer in the context; a leaf gets the CA certificate, whose subject key
  // identifier feeds the leaf's authority key identifier.
  X509V3_set_ctx(&ctx, issuer ? issuer : cert.get(), cert.get(), nullptr, nullptr, 0);
  AddExtension(cert.get(), ctx, NID_subject_key_identifier, "hash");
  // Leaves are non-CA server certificates that name altName; the root is a CA limited to signing
  // certificates and revocation lists.
  if (issuer) {
    AddExtension(cert.get(), ctx, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), ctx, NID_authority_key_identifier, "keyid:always");
    AddExtension(cert.get(), ctx, NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), ctx, NID_subject_alt_name, altName);
  } else {
    AddExtension(cert.get(), ctx, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  Require(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
  return cert;
}

// The memory BIO's data pointer belongs to the BIO, so the bytes are copied into the string before
// bio frees them.
std::string Pem(X509* cert) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(bio.get(), cert);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(length));
}

std::string Pem(EVP_PKEY* key) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(length));
}

bool IsAddress(const std::string& host) {
  in_addr address{};
  return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return text;
}

bool ReadByte(SSL* ssl, char& ch) { return SSL_read(ssl, &ch, 1) == 1; }

// Loops because SSL_write may take only part of the data; it stops quietly at the first failure,
// such as a client that has gone.
void WriteAll(SSL* ssl, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const int n = SSL_write(ssl, data.data() + done, static_cast<int>(data.size() - done));
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

} // namespace

struct TestCertificateAuthority::Keys {
  KeyPtr Key;
  CertPtr Cert;
};

TestCertificateAuthority::TestCertificateAuthority() : keys_(std::make_unique<Keys>()) {
  keys_->Key = NewKey();
  keys_->Cert = MakeCertificate(keys_->Key.get(), "Lithomere Test CA", nullptr, nullptr, {});
  std::ofstream(CaFile(), std::ios::binary) << Pem(keys_->Cert.get());
}

TestCertificateAuthority::~TestCertificateAuthority() = default;

std::string TestCertificateAuthority::CaFile() const { return dir_.File("ca.pem"); }

std::pair<std::string, std::string> TestCertificateAuthority::Issue(const std::string& hostName) const {
  KeyPtr key = NewKey();
  const std::string altName = (IsAddress(hostName) ? "IP:" : "DNS:") + hostName;
  CertPtr cert = MakeCertificate(key.get(), hostName, keys_->Cert.get(), keys_->Key.get(), altName);
  return {Pem(cert.get()), Pem(key.get())};
}

// Example: name "content-length" and line "Content-Length: 12" give wanted "content-length:" (15
// chars); spaces from index 15 are skipped and "12" is returned. The colon keeps longer header
// names from matching.
std::string HttpsRequest::Header(const std::string& name) const {
  const std::string wanted = Lower(name) + ":";
  for (const std::string& line : Headers) {
    if (Lower(line.substr(0, wanted.size())) != wanted) continue;
    const std::size_t start = line.find_first_not_of(' ', wanted.size());
    return start == std::string::npos ? std::string() : line.substr(start);
  }
  return {};
}

struct LocalHttpsServer::Tls {
  std::unique_ptr<SSL_CTX, Deleter<SSL_CTX_free>> Context;
};

LocalHttpsServer::LocalHttpsServer(const TestCertificateAuthority& ca, const std::string& hostName)
    : tls_(std::make_unique<Tls>()) {
  // TLS writes go through the socket without MSG_NOSIGNAL: a client that leaves early must not
  // end the test process.
  std::signal(SIGPIPE, SIG_IGN);
  const auto [certPem, keyPem] = ca.Issue(hostName);
  tls_->Context.reset(SSL_CTX_new(TLS_server_method()));
  BioPtr certBio(BIO_new_mem_buf(certPem.data(), static_cast<int>(certPem.size())));
  BioPtr keyBio(BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size())));
  CertPtr cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
  KeyPtr key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
  Require(SSL_CTX_use_certificate(tls_->Context.get(), cert.get()) == 1 &&
              SSL_CTX_use_PrivateKey(tls_->Context.get(), key.get()) == 1,
          "server set-up");
  // The listener must exist before the thread starts, since Serve passes listener_ to the
  // connection loop.
  listener_ = ListenOnLoopback(port_);
  thread_ = std::thread([this] { Serve(); });
}

// stopping_ is set before the join so the server thread's loops can end, and the listener is
// closed only after the thread is done with it.
LocalHttpsServer::~LocalHttpsServer() {
  stopping_ = true;
  thread_.join();
  close(listener_);
}

void LocalHttpsServer::SetRoute(const std::string& path, HttpRoute route) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(route);
}

std::string LocalHttpsServer::Url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<HttpsRequest> LocalHttpsServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LocalHttpsServer::Serve() {
  ServeConnections(listener_, stopping_, connections_, [this](int fd) { Answer(fd); });
}

void LocalHttpsServer::Answer(int fd) {
  // A five-second receive limit makes SSL_read fail for a client that stops sending, instead of
  // blocking the server thread.
  timeval limit{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::unique_ptr<SSL, Deleter<SSL_free>> ssl(SSL_new(tls_->Context.get()));
  SSL_set_fd(ssl.get(), fd);
  // A failed handshake drops the connection; clearing the error queue keeps its errors from
  // showing up in later OpenSSL calls on this thread.
  if (SSL_accept(ssl.get()) != 1) {
    ERR_clear_error();
    return;
  }
  std::string head;
  char ch = 0;
  // The head is read one byte at a time so that nothing past the blank line is consumed before the
  // body is read.
  while (!head.ends_with("\r\n\r\n")) {
    if (!ReadByte(ssl.get(), ch)) return;
    head += ch;
  }
  HttpsRequest request;
  std::size_t start = 0;
  // Each pass takes one line, the first as the request line and the rest as headers; the loop ends
  // at the empty line, where the next CR LF begins exactly at start.
  for (std::size_t end = head.find("\r\n"); end != start; end = head.find("\r\n", start)) {
    const std::string line = head.substr(start, end - start);
    if (request.RequestLine.empty())
      request.RequestLine = line;
    else
      request.Headers.push_back(line);
    start = end + 2;
  }
  const std::string lengthText = request.Header("Content-Length");
  const std::size_t length = lengthText.empty() ? 0 : std::stoul(lengthText);
  while (request.Body.size() < length && ReadByte(ssl.get(), ch)) request.Body += ch;
  // For "GET /a?b=1 HTTP/1.1" the target is "/a?b=1" and the path looked up is "/a".
  const std::size_t pathStart = request.RequestLine.find(' ') + 1;
  const std::string target =
      request.RequestLine.substr(pathStart, request.RequestLine.find(' ', pathStart) - pathStart);
  const std::string path = target.substr(0, target.find('?'));
  HttpRoute route{404, "not found", {}, -1};
  {
    std::lock_guard lock(mutex_);
    // Every request is recorded before its route is known, including those answered 404 or held
    // silent.
    requests_.push_back(request);
    if (const auto found = routes_.find(path); found != routes_.end()) route = found->second;
  }
  if (route.Status == 0) {
    // Silent: wait for the client to give up, or the server to stop.
    while (!stopping_) {
      pollfd waiting{fd, POLLIN, 0};
      if (poll(&waiting, 1, kPollMilliseconds) <= 0) continue;
      char byte = 0;
      // The peek notices a close without consuming anything; bytes that do arrive are read and
      // dropped one at a time, and a failed read ends the wait.
      if (recv(fd, &byte, 1, MSG_PEEK) <= 0 || !ReadByte(ssl.get(), byte)) return;
    }
    return;
  }
  // The reason phrase is always "Status", and Content-Length and Connection: close come before the
  // route's own header lines.
  std::string response = "HTTP/1.1 " + std::to_string(route.Status) + " Status\r\n";
  response += "Content-Length: " + std::to_string(route.Body.size()) + "\r\nConnection: close\r\n";
  for (const std::string& line : route.Headers) response += line + "\r\n";
  response += "\r\n" + route.Body;
  WriteAll(ssl.get(), response);
  SSL_shutdown(ssl.get());
}

} // namespace testsupport
