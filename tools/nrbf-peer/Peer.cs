// Interop peer for the stored player records: the game's record classes, written and read by
// the platform's own BinaryFormatter (Mono). It makes the golden values under tests/fixtures/nrbf/
// and lets the tests check that what frontline writes is what the real serializer reads.
//
//   mono frontline.exe goldens DIR [PREFIX [NAME...]]   write DIR/PREFIX<name>.b64 and .json for a set of records
//   mono frontline.exe decode CLASS           Base64 on stdin -> the record as JSON on stdout
//   mono frontline.exe reencode CLASS         Base64 on stdin -> read, write again -> Base64 on stdout
//
// Built as frontline.exe (version 1.0.0.0) its messages name the same library as the game's;
// built as rec.exe, a shorter one, so the default settings message fits in 256 bytes.
// Built with -define:OTHER_PROGRAM as Assembly-CSharp.exe against OtherProgramEnum.cs (library
// UnityEngine.CoreModule) it writes records of another program that keeps the language
// enumeration in a second library.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using System.Text.RegularExpressions;
#if OTHER_PROGRAM
using UnityEngine;
#endif

#if !OTHER_PROGRAM
[assembly: AssemblyVersion("1.0.0.0")]

public enum SystemLanguage { English = 10, Japanese = 22, Korean = 23 }
#endif

[Serializable]
public struct CustomVector2 {
    public float x;
    public float y;
    public CustomVector2(float x, float y) { this.x = x; this.y = y; }
}

[Serializable]
public abstract class UserDataBase {
    public abstract void Save();
}

[Serializable]
public class UserDataBase<T> : UserDataBase where T : UserDataBase<T>, new() {
    public override void Save() { }
}

[Serializable]
public class UserBattleDataBase : UserDataBase<UserBattleDataBase> {
    [Serializable]
    public class UnitPlaceData {
        public CustomVector2 position;
        public int idx;
        public UnitPlaceData(int idx, float x, float y) { this.idx = idx; position = new CustomVector2(x, y); }
    }

    public List<List<UnitPlaceData>> placeList = new List<List<UnitPlaceData>>();
    public int curSelectPlaceListNum = 0;
    public int highestStage = 1;
    public int lateSelectStageNum = 1;
    public Dictionary<int, int> statTreeList = new Dictionary<int, int>();
    public List<int> rewardedStageNums = new List<int>();

    public UserBattleDataBase() {
        for (int i = 0; i < 3; i++) placeList.Add(new List<UnitPlaceData>());
        rewardedStageNums.Add(1);
    }
}

[Serializable]
public class UserInfoDataBase : UserDataBase<UserInfoDataBase> {
    public bool soundBgmOn = true;
    public bool soundEffectOn = true;
    public bool tutorialClear = false;
    public bool languageSelectClear = false;
    public SystemLanguage language = SystemLanguage.Korean;
}

[Serializable]
public class VersionChecker : UserDataBase<VersionChecker> {
    private string _version = "1.0.0";
    private List<string> updateVersions = new List<string>();

    public string Version { get { return _version; } set { _version = value; } }
    public List<string> UpdateVersions { get { return updateVersions; } set { updateVersions = value; } }
}

// Resolves every type of the message onto the peer's own classes, whatever library the writer
// named, so a different module name on the other side is not a failure.
sealed class AnyLibraryBinder : SerializationBinder {
    static readonly Dictionary<string, Type> Own = new Dictionary<string, Type>();
    static readonly Regex GenericArgument = new Regex(@"\[([^\[\],]+), ([^\[\]]+)\]");

    static AnyLibraryBinder() {
        foreach (Type t in new[] { typeof(UserBattleDataBase), typeof(UserBattleDataBase.UnitPlaceData),
                                   typeof(CustomVector2), typeof(UserInfoDataBase), typeof(VersionChecker),
                                   typeof(SystemLanguage) }) {
            Own[SimpleName(t.FullName)] = t;
        }
    }

    static string SimpleName(string typeName) {
        int dot = typeName.LastIndexOf('.');
        return dot < 0 ? typeName : typeName.Substring(dot + 1);
    }

    static bool IsCoreLibrary(string library) { return library.StartsWith("mscorlib"); }

    public override Type BindToType(string assemblyName, string typeName) {
        Type own;
        if (!typeName.Contains("[") && Own.TryGetValue(SimpleName(typeName), out own)) return own;
        string rewritten = GenericArgument.Replace(typeName, m => {
            if (IsCoreLibrary(m.Groups[2].Value)) return m.Value;
            Type t;
            return Own.TryGetValue(SimpleName(m.Groups[1].Value), out t) ? "[" + t.AssemblyQualifiedName + "]" : m.Value;
        });
        return Type.GetType(rewritten + ", " + (IsCoreLibrary(assemblyName) ? assemblyName : Assembly.GetExecutingAssembly().FullName));
    }
}

static class Json {
    public static string Str(string s) {
        if (s == null) return "null";
        var b = new StringBuilder("\"");
        foreach (char c in s) {
            if (c == '"') b.Append("\\\"");
            else if (c == '\\') b.Append("\\\\");
            else if (c < 0x20 || c > 0x7e) b.Append("\\u").Append(((int)c).ToString("x4"));
            else b.Append(c);
        }
        return b.Append('"').ToString();
    }

    // The float's exact value as a double, so any reader rounds it back to the same float.
    public static string Float(float f) {
        if (float.IsNaN(f)) return "\"NaN\"";
        if (float.IsPositiveInfinity(f)) return "\"Infinity\"";
        if (float.IsNegativeInfinity(f)) return "\"-Infinity\"";
        if (f == 0) return BitConverter.ToInt32(BitConverter.GetBytes(f), 0) < 0 ? "-0.0" : "0";
        return ((double)f).ToString("R", CultureInfo.InvariantCulture);
    }

    static string Bool(bool b) { return b ? "true" : "false"; }

    public static string Of(UserBattleDataBase r) {
        var b = new StringBuilder("{\"placeList\":[");
        for (int d = 0; d < r.placeList.Count; d++) {
            if (d > 0) b.Append(',');
            b.Append('[');
            for (int i = 0; i < r.placeList[d].Count; i++) {
                var u = r.placeList[d][i];
                if (i > 0) b.Append(',');
                b.Append("{\"position\":{\"x\":").Append(Float(u.position.x)).Append(",\"y\":").Append(Float(u.position.y))
                 .Append("},\"idx\":").Append(u.idx).Append('}');
            }
            b.Append(']');
        }
        b.Append("],\"curSelectPlaceListNum\":").Append(r.curSelectPlaceListNum)
         .Append(",\"highestStage\":").Append(r.highestStage)
         .Append(",\"lateSelectStageNum\":").Append(r.lateSelectStageNum)
         .Append(",\"statTreeList\":[");
        bool first = true;
        foreach (var kv in r.statTreeList) {
            if (!first) b.Append(',');
            first = false;
            b.Append('[').Append(kv.Key).Append(',').Append(kv.Value).Append(']');
        }
        b.Append("],\"rewardedStageNums\":[");
        for (int i = 0; i < r.rewardedStageNums.Count; i++) {
            if (i > 0) b.Append(',');
            b.Append(r.rewardedStageNums[i]);
        }
        return b.Append("]}").ToString();
    }

    public static string Of(UserInfoDataBase r) {
        return "{\"soundBgmOn\":" + Bool(r.soundBgmOn) + ",\"soundEffectOn\":" + Bool(r.soundEffectOn) +
               ",\"tutorialClear\":" + Bool(r.tutorialClear) + ",\"languageSelectClear\":" + Bool(r.languageSelectClear) +
               ",\"language\":" + (int)r.language + "}";
    }

    public static string Of(VersionChecker r) {
        var b = new StringBuilder("{\"_version\":").Append(Str(r.Version)).Append(",\"updateVersions\":[");
        for (int i = 0; i < r.UpdateVersions.Count; i++) {
            if (i > 0) b.Append(',');
            b.Append(Str(r.UpdateVersions[i]));
        }
        return b.Append("]}").ToString();
    }

    public static string Of(object o) {
        if (o is UserBattleDataBase) return Of((UserBattleDataBase)o);
        if (o is UserInfoDataBase) return Of((UserInfoDataBase)o);
        return Of((VersionChecker)o);
    }
}

static class Peer {
    // What the game's Save does: a growable memory buffer, stored whole, zero tail included.
    static string Store(object record) {
        var stream = new MemoryStream();
        new BinaryFormatter().Serialize(stream, record);
        return Convert.ToBase64String(stream.GetBuffer());
    }

    static object Read(string className, string base64) {
        var formatter = new BinaryFormatter { Binder = new AnyLibraryBinder() };
        object o = formatter.Deserialize(new MemoryStream(Convert.FromBase64String(base64)));
        if (o.GetType().Name != className) throw new Exception("the message holds a " + o.GetType().Name + ", not a " + className);
        return o;
    }

    static UserBattleDataBase.UnitPlaceData Unit(int idx, float x, float y) { return new UserBattleDataBase.UnitPlaceData(idx, x, y); }

    static SortedDictionary<string, object> Records() {
        var r = new SortedDictionary<string, object>();

        r["battle-default"] = new UserBattleDataBase();

        var example = new UserBattleDataBase();
        example.placeList[0].Add(Unit(3, 1.25f, 1.25f));
        example.statTreeList[1] = 2;
        example.statTreeList[7] = 0;
        r["battle-example"] = example;

        var populated = new UserBattleDataBase();
        populated.placeList[0].Add(Unit(3, 1.25f, 1.25f));
        populated.placeList[0].Add(Unit(17, 0.1f, -2.5f));
        populated.placeList[0].Add(Unit(4, 3.75f, 0.3333333f));
        populated.placeList[0].Add(Unit(9, 6f, 4.5f));
        populated.placeList[0].Add(Unit(12, 0.5f, 0.5f));
        populated.placeList[2].Add(Unit(1, 2f, 2f));
        populated.curSelectPlaceListNum = 2;
        populated.highestStage = 12;
        populated.lateSelectStageNum = 9;
        populated.statTreeList[5] = 1;
        populated.statTreeList[1] = 2;
        populated.statTreeList[7] = 0;
        populated.statTreeList[5] = 3;
        populated.rewardedStageNums.Add(5);
        populated.rewardedStageNums.Add(10);
        r["battle-populated"] = populated;

        var odd = new UserBattleDataBase();
        odd.placeList[1].Add(Unit(int.MinValue, float.NaN, float.PositiveInfinity));
        odd.placeList[1].Add(Unit(int.MaxValue, float.NegativeInfinity, -0.0f));
        odd.placeList[1].Add(Unit(-1, float.Epsilon, float.MaxValue));
        odd.placeList[1].Add(Unit(0, 1e-7f, -float.MaxValue));
        odd.placeList[1].Add(Unit(2, 16777217f, 1.17549435e-38f));
        odd.curSelectPlaceListNum = 1;
        odd.highestStage = int.MaxValue;
        odd.lateSelectStageNum = int.MinValue;
        odd.statTreeList[int.MinValue] = int.MaxValue;
        odd.statTreeList[-1] = -1;
        odd.rewardedStageNums.Add(int.MinValue);
        r["battle-odd-values"] = odd;

        // Past 4096 bytes: long decks, a long reward list and a map that grew several times.
        var large = new UserBattleDataBase();
        for (int d = 0; d < 3; d++)
            for (int i = 0; i < 150; i++) large.placeList[d].Add(Unit(i % 40 + 1, i * 0.25f + d, (i % 7) * 0.5f));
        for (int s = 2; s <= 400; s++) large.rewardedStageNums.Add(s);
        for (int k = 1; k <= 60; k++) large.statTreeList[k * 3] = k % 4;
        large.highestStage = 400;
        large.lateSelectStageNum = 321;
        r["battle-large"] = large;

        // Lists and a map whose history left spare capacity, null slots and unused buckets.
        var cleared = new UserBattleDataBase();
        for (int i = 0; i < 9; i++) cleared.placeList[0].Add(Unit(i, i, i));
        cleared.placeList[0].Clear();
        cleared.placeList[1].Add(Unit(5, 1, 1));
        cleared.placeList[1].Add(Unit(6, 2, 2));
        cleared.placeList[1].RemoveAt(0);
        for (int k = 0; k < 20; k++) cleared.statTreeList[k] = k;
        cleared.statTreeList.Clear();
        cleared.rewardedStageNums = new List<int>(100) { 1, 2 };
        r["battle-cleared"] = cleared;

        // Capacities far beyond the element counts: long null runs and chunked integer arrays.
        var capacity = new UserBattleDataBase();
        capacity.placeList[0] = new List<UserBattleDataBase.UnitPlaceData>(1000) { Unit(8, 0.75f, 0.25f) };
        capacity.placeList[1] = new List<UserBattleDataBase.UnitPlaceData>(300);
        capacity.rewardedStageNums = new List<int>(3000) { 1, 2, 3 };
        capacity.statTreeList = new Dictionary<int, int>(500) { { 2, 1 } };
        r["battle-capacity"] = capacity;

        r["info-default"] = new UserInfoDataBase();
        r["info-changed"] = new UserInfoDataBase { soundBgmOn = false, soundEffectOn = false, tutorialClear = true,
                                                   languageSelectClear = true, language = SystemLanguage.English };
        r["info-japanese"] = new UserInfoDataBase { soundEffectOn = false, languageSelectClear = true, language = SystemLanguage.Japanese };
        r["info-unknown-language"] = new UserInfoDataBase { language = (SystemLanguage)42 };

        r["version-default"] = new VersionChecker();
        var old = new VersionChecker { Version = "0.9.5" };
        old.UpdateVersions.Add("0.9.0");
        old.UpdateVersions.Add("1.0.0");
        old.UpdateVersions.Add("1.0.0");
        r["version-old"] = old;
        var shared = new VersionChecker();
        string same = string.Concat("1.", "2.3");
        shared.Version = same;
        shared.UpdateVersions.Add(same);
        shared.UpdateVersions.Add(string.Concat("1.", "2.3"));
        r["version-shared-strings"] = shared;
        // Long text is written in chunks; one surrogate pair straddles a chunk boundary.
        var text = new VersionChecker { Version = new string('9', 41) + "\U0001F600" + new string('7', 300) + "-베타" };
        text.UpdateVersions.Add("한국어 버전 1.0.0");
        text.UpdateVersions.Add(new string('\u00e9', 200));
        r["version-long-text"] = text;
        return r;
    }

    static int Main(string[] args) {
        try {
            if (args.Length >= 2 && args[0] == "goldens") {
                string prefix = args.Length >= 3 ? args[2] : "";
                var only = new HashSet<string>(args.Skip(3));
                foreach (var kv in Records()) {
                    if (only.Count > 0 && !only.Contains(kv.Key)) continue;
                    File.WriteAllText(Path.Combine(args[1], prefix + kv.Key + ".b64"), Store(kv.Value) + "\n");
                    File.WriteAllText(Path.Combine(args[1], prefix + kv.Key + ".json"), Json.Of(kv.Value) + "\n");
                }
                return 0;
            }
            if (args.Length == 2 && (args[0] == "decode" || args[0] == "reencode")) {
                object record = Read(args[1], Console.In.ReadToEnd().Trim());
                Console.Out.Write((args[0] == "decode" ? Json.Of(record) : Store(record)) + "\n");
                return 0;
            }
            Console.Error.WriteLine("usage: peer goldens DIR [PREFIX [NAME...]] | peer decode CLASS | peer reencode CLASS");
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine("peer: " + e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }
}
