#include "http/Json.h"

#include <cstdio>

namespace marlune::tide {

std::string escapeJson(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + 2);
    for (const char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out;
}

void JsonObject::key(std::string_view name)
{
    if (body_.size() > 1)
        body_ += ',';
    body_ += '"';
    body_ += escapeJson(name);
    body_ += "\":";
}

void JsonObject::text(std::string_view name, std::string_view value)
{
    key(name);
    body_ += '"';
    body_ += escapeJson(value);
    body_ += '"';
}

void JsonObject::number(std::string_view name, std::string_view value)
{
    key(name);
    body_ += value;
}

void JsonObject::boolean(std::string_view name, bool value)
{
    key(name);
    body_ += value ? "true" : "false";
}

void JsonObject::array(std::string_view name, const JsonArray &value)
{
    key(name);
    body_ += value.str();
}

void JsonObject::texts(std::string_view name, const std::vector<std::string> &values)
{
    key(name);
    body_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i)
        body_ += (i ? ",\"" : "\"") + escapeJson(values[i]) + '"';
    body_ += ']';
}

void JsonArray::add(const JsonObject &o)
{
    if (body_.size() > 1)
        body_ += ',';
    body_ += o.str();
}

} // namespace marlune::tide
