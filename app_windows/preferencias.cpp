#include "preferencias.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

using rapidjson::Document;
using rapidjson::Value;

// Numbers are kept as the text they came in, never converted: each goes
// back out byte for byte (no rounding, no change of notation), and no
// floating-point conversion runs on what a file holds. In the document a
// number is a string that begins with kNumero; a real string that begins
// with it gets it doubled.
constexpr char kNumero = '\x01';

// Whether a decoded string holds a UTF-16 surrogate (ED A0..BF in UTF-8):
// the reader lets a lone "\uDC00" escape through as one, which is no UTF-8
// and which Chromium refuses. The rest of the text was checked as read.
bool temSubstituto(const char* s, rapidjson::SizeType n) {
  for (rapidjson::SizeType i = 0; i + 1 < n; ++i)
    if (static_cast<unsigned char>(s[i]) == 0xED && static_cast<unsigned char>(s[i + 1]) >= 0xA0) return true;
  return false;
}

// Hands the reader's events on to the document, refusing nesting deeper
// than kProfundidadeMaxima and strings that are no UTF-8.
struct Limitado {
  Document& destino;
  int profundidade = 0;
  bool Null() { return destino.Null(); }
  bool Bool(bool b) { return destino.Bool(b); }
  bool Int(int i) { return destino.Int(i); }
  bool Uint(unsigned i) { return destino.Uint(i); }
  bool Int64(int64_t i) { return destino.Int64(i); }
  bool Uint64(uint64_t i) { return destino.Uint64(i); }
  bool Double(double d) { return destino.Double(d); }
  // Chromium refuses a number beyond a double's range; the text is kept
  // all the same, never the converted value.
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    return std::isfinite(std::strtod(std::string(s, n).c_str(), nullptr)) && marcado(s, n);
  }
  bool String(const char* s, rapidjson::SizeType n, bool c) {
    if (temSubstituto(s, n)) return false;
    return n > 0 && s[0] == kNumero ? marcado(s, n) : destino.String(s, n, c);
  }
  bool marcado(const char* s, rapidjson::SizeType n) {
    const std::string texto = kNumero + std::string(s, n);
    return destino.String(texto.data(), static_cast<rapidjson::SizeType>(texto.size()), true);
  }
  bool Key(const char* s, rapidjson::SizeType n, bool c) { return !temSubstituto(s, n) && destino.Key(s, n, c); }
  bool StartObject() { return ++profundidade < kProfundidadeMaxima && destino.StartObject(); }
  bool EndObject(rapidjson::SizeType n) { --profundidade; return destino.EndObject(n); }
  bool StartArray() { return ++profundidade < kProfundidadeMaxima && destino.StartArray(); }
  bool EndArray(rapidjson::SizeType n) { --profundidade; return destino.EndArray(n); }
};

bool hexadecimal(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Chromium reads these files with liberties that strict JSON has not: a
// line break (\n, \r) raw inside a string, \xHH for U+00HH, and comments.
// The first two become the \u escapes of the same characters, and each
// comment one space, as Chromium reads them, so that the strict reader reads
// what Chromium reads and nothing else: a line comment runs to a \n (or the
// end), and a block comment ends at the first "*/" from its own "*" on, so
// that "/*/" is a whole one. What Chromium refuses (a tab or another control
// character raw in a string, a bad \x, a block comment never closed) is
// left as it is, for the strict reader to refuse. Gives false, and leaves
// `saida` alone, when the text has none of these.
bool semLiberdades(std::string_view t, std::string& saida) {
  enum { fora, texto, linha, bloco } estado = fora;
  size_t copiado = 0;    // t is in `saida` up to here
  size_t comentario = 0;  // where the comment being read began
  bool mudou = false;
  auto trocar = [&](size_t de, size_t ate, std::string_view por) {
    if (!mudou) saida.reserve(t.size() + 16);
    mudou = true;
    saida.append(t.substr(copiado, de - copiado));
    saida.append(por);
    copiado = ate;
  };
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    const char seguinte = i + 1 < t.size() ? t[i + 1] : '\0';
    switch (estado) {
      case fora:
        if (c == '"') {
          estado = texto;
        } else if (c == '/' && (seguinte == '/' || seguinte == '*')) {
          estado = seguinte == '/' ? linha : bloco;
          comentario = i;
          // A line comment's second "/" is passed over; a block comment's
          // "*" is not: it may begin the "*/" that ends it ("/*/").
          if (estado == linha) ++i;
        }
        break;
      case linha:
        if (c == '\n') estado = fora, trocar(comentario, i, " ");
        break;
      case bloco:
        if (c == '*' && seguinte == '/') estado = fora, trocar(comentario, i + 2, " "), ++i;
        break;
      case texto:
        if (c == '"') {
          estado = fora;
        } else if (c == '\n' || c == '\r') {
          trocar(i, i + 1, c == '\n' ? "\\n" : "\\r");
        } else if (c == '\\' && seguinte == 'x' && i + 3 < t.size() && hexadecimal(t[i + 2]) &&
                   hexadecimal(t[i + 3])) {
          const char escape[] = {'\\', 'u', '0', '0', t[i + 2], t[i + 3]};
          trocar(i, i + 4, std::string_view(escape, sizeof escape));
          i += 3;
        } else if (c == '\\') {
          ++i;  // the escaped character: an escaped quote ends no string
        }
        break;
    }
  }
  if (estado == linha) trocar(comentario, t.size(), " ");
  if (mudou) saida.append(t.substr(copiado));
  return mudou;
}

// Parses the whole text as one JSON value; false on any error, text that is
// no UTF-8 included (Chromium refuses it too). Comments are read, as
// Chromium reads them (semLiberdades: dropped on the way back out). Iterative,
// so that no input reaches deep into the stack.
bool ler(std::string_view texto, Document& documento) {
  // A byte-order mark is no part of the JSON.
  if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
  // The reader would take a zero byte for the end of the text, and a torn
  // write's zeros after a whole file for nothing; Chromium refuses such a
  // file (and then runs on its defaults, which keep what customers type).
  if (texto.find('\0') != std::string_view::npos) return false;
  std::string estrito;
  if (semLiberdades(texto, estrito)) texto = estrito;
  rapidjson::MemoryStream bytes(texto.data(), texto.size());
  bool ok = false;
  auto gerar = [&](Document& d) {
    Limitado limitado{d};
    rapidjson::Reader leitor;
    ok = !leitor.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag |
                               rapidjson::kParseValidateEncodingFlag>(bytes, limitado)
              .IsError();
    return ok;
  };
  documento.Populate(gerar);
  return ok;
}

// Writes the document back, numbers as they came in (at most
// kProfundidadeMaxima deep, as read).
void escrever(const Value& valor, rapidjson::Writer<rapidjson::StringBuffer>& saida) {
  switch (valor.GetType()) {
    case rapidjson::kObjectType:
      saida.StartObject();
      for (auto m = valor.MemberBegin(); m != valor.MemberEnd(); ++m) {
        saida.Key(m->name.GetString(), m->name.GetStringLength());
        escrever(m->value, saida);
      }
      saida.EndObject();
      return;
    case rapidjson::kArrayType:
      saida.StartArray();
      for (const Value& v : valor.GetArray()) escrever(v, saida);
      saida.EndArray();
      return;
    case rapidjson::kStringType: {
      const char* s = valor.GetString();
      const rapidjson::SizeType n = valor.GetStringLength();
      if (n == 0 || s[0] != kNumero) saida.String(s, n);
      else if (n > 1 && s[1] == kNumero) saida.String(s + 1, n - 1);
      else saida.RawValue(s + 1, n - 1, rapidjson::kNumberType);
      return;
    }
    case rapidjson::kNullType:
      saida.Null();
      return;
    default:
      saida.Bool(valor.GetBool());
      return;
  }
}

// The member `nome` of an object: the last one of that name, as Chromium's
// reader keeps the last of a repeated key; the earlier ones are dropped so
// that no reader can take them instead. Null when there is none.
Value* membro(Value& objeto, std::string_view nome, Document::AllocatorType& alocador, bool& mudou) {
  const Value chave(rapidjson::StringRef(nome.data(), static_cast<rapidjson::SizeType>(nome.size())));
  Value::MemberIterator ultimo = objeto.MemberEnd();
  rapidjson::SizeType vezes = 0;
  for (auto it = objeto.MemberBegin(); it != objeto.MemberEnd(); ++it)
    if (it->name == chave) {
      ultimo = it;
      ++vezes;
    }
  if (vezes == 0) return nullptr;
  if (vezes == 1) return &ultimo->value;
  // The object made again without the earlier ones, in one pass: erased one
  // at a time, each would shift all the rest.
  Value novo(rapidjson::kObjectType);
  rapidjson::SizeType lugar = 0;
  for (auto it = objeto.MemberBegin(); it != objeto.MemberEnd(); ++it) {
    if (it->name == chave && it != ultimo) continue;
    if (it == ultimo) lugar = novo.MemberCount();
    novo.AddMember(it->name, it->value, alocador);  // moved, not copied
  }
  objeto.Swap(novo);
  mudou = true;
  // Found by its place, once all are in: each AddMember may move the members.
  return &(objeto.MemberBegin() + lugar)->value;
}

// Sets the dotted path to `fixo`, making the objects on the way (a value on
// the way that is no object is replaced by one).
void fixar(Document& documento, std::string_view caminho, const Value& fixo, bool& mudou) {
  Value* objeto = &documento;
  for (;;) {
    const size_t ponto = caminho.find('.');
    const std::string_view nome = caminho.substr(0, ponto);
    Value* valor = membro(*objeto, nome, documento.GetAllocator(), mudou);
    const bool ultimo = ponto == std::string_view::npos;
    if (!valor) {
      Value chave(nome.data(), static_cast<rapidjson::SizeType>(nome.size()), documento.GetAllocator());
      objeto->AddMember(chave, ultimo ? Value(fixo, documento.GetAllocator()) : Value(rapidjson::kObjectType),
                        documento.GetAllocator());
      valor = &(objeto->MemberEnd() - 1)->value;
      mudou = true;
    } else if (ultimo && *valor != fixo) {
      valor->CopyFrom(fixo, documento.GetAllocator());
      mudou = true;
    } else if (!ultimo && !valor->IsObject()) {
      valor->SetObject();
      mudou = true;
    }
    if (ultimo) return;
    objeto = valor;
    caminho.remove_prefix(ponto + 1);
  }
}

}  // namespace

Mescla mesclar(std::string_view conteudo, const std::vector<ValorFixo>& valores) {
  Document documento;
  bool mudou = false;
  if (!ler(conteudo, documento) || !documento.IsObject()) {
    documento.SetObject();
    mudou = true;
  }
  for (const ValorFixo& v : valores) {
    Document fixo;
    if (ler(v.json, fixo)) fixar(documento, v.caminho, fixo, mudou);
  }
  if (!mudou) return {};
  rapidjson::StringBuffer saida;
  rapidjson::Writer<rapidjson::StringBuffer> escritor(saida);
  escrever(documento, escritor);
  return {true, std::string(saida.GetString(), saida.GetSize())};
}
