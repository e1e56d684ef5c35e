#pragma once
// Splits an absolute URL into scheme, host, port, path and query.

#include <string>
#include <string_view>

class HvUrlParts {
public:
    // Resets the fields, then splits `url`; false when it is not of the form
    // scheme://host[:port][path][?query] with a scheme of 1-10 and a host of 1-255 characters and a
    // port that is a decimal int. On false the fields parsed so far keep their values.
    bool Parse(std::string_view url);
    // The path, plus "?" and the query when the query is not empty.
    std::string GetPathAndQuery() const;

    std::string scheme;
    std::string host;
    int port = 0;
    std::string path;
    std::string query;
};
