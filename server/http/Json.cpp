/*
 * Builds JSON text by appending to one string per object or array. Each body holds its opening
 * bracket but no closing one until str() or the enclosing container adds it, so a length of 1
 * means empty and decides whether a comma is due. Adding a child copies its text, so a child must
 * be complete before it is added.
 */
#include "http/Json.h"

#include <algorithm>
#include <cstdio>

namespace marlune::tide {

namespace {

void escapeInto(std::string &out, std::string_view s)
{
    // Names and labels almost never hold anything to escape.
    if (std::none_of(s.begin(), s.end(), [](char c) {
            return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
        })) {
        out += s;
        return;
    }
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
}

} // namespace

std::string escapeJson(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + 2);
    escapeInto(out, s);
    return out;
}

void JsonObject::key(std::string_view name)
{
    // Names are not checked for duplicates: a repeated one is written twice.
    if (body_.size() > 1)
        body_ += ',';
    body_ += '"';
    escapeInto(body_, name);
    body_ += "\":";
}

void JsonObject::text(std::string_view name, std::string_view value)
{
    key(name);
    body_ += '"';
    escapeInto(body_, value);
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
    // The array's body brings its own '[' and lacks only the end.
    body_ += value.body_;
    body_ += ']';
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
    body_ += o.body_;
    body_ += '}';
}

void JsonArray::addAll(const JsonArray &other)
{
    // Without this return an empty array would leave a stray comma.
    if (other.body_.size() <= 1)
        return;
    if (body_.size() > 1)
        body_ += ',';
    // Copying from index 1 skips the other array's '['.
    body_.append(other.body_, 1);
}

} // namespace marlune::tide
