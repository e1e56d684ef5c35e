#include "standin/standin_tls.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};

// A one-day certificate signed by its own key.
std::unique_ptr<X509, CertificateFree> SelfSigned(EVP_PKEY* key)
{
    std::unique_ptr<X509, CertificateFree> certificate(X509_new());
    X509* c = certificate.get();
    // Version numbers count from zero, so 2 means v3, the version that carries extensions such as
    // the alternative names.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), 1);
    // Starting an hour early tolerates a client clock that runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 24 * 3600);
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Using the subject as the issuer makes the certificate self-signed.
    X509_set_issuer_name(c, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, c, c, nullptr, nullptr, 0);
    // When the extension cannot be built, the certificate is signed without alternative names.
    if (X509_EXTENSION* names =
            X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost")) {
        X509_add_ext(c, names, -1);
        X509_EXTENSION_free(names);
    }
    X509_sign(c, key, EVP_sha256());
    return certificate;
}

} // namespace

std::unique_ptr<httplib::Server> NewSelfSignedTlsServer(std::string& certificatePem)
{
    const std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_EC_gen("prime256v1"));
    const std::unique_ptr<X509, CertificateFree> certificate = SelfSigned(key.get());
    // When the PEM write fails, certificatePem keeps whatever it held before. The data pointer
    // points into the BIO's memory, so it is copied before BIO_free.
    if (BIO* pem = BIO_new(BIO_s_mem())) {
        char* data = nullptr;
        if (PEM_write_bio_X509(pem, certificate.get()) == 1) {
            const long length = BIO_get_mem_data(pem, &data);
            certificatePem.assign(data, static_cast<std::size_t>(length));
        }
        BIO_free(pem);
    }
    // The server's TLS context takes its own references to both.
    return std::make_unique<httplib::SSLServer>(certificate.get(), key.get());
}
