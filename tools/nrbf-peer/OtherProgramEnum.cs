// The language enumeration as another program keeps it: in a library of its own, under a
// namespace. Lets the peer write messages that carry two libraries and a namespaced enum type.
namespace UnityEngine {
    public enum SystemLanguage { English = 10, Japanese = 22, Korean = 23 }
}
