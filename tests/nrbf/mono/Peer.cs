// The reference peer for our save files: the game's record classes as .NET declares them, written
// and read by the runtime's own BinaryFormatter. The tests run it to make files for our reader, to
// check files our writer made, and to time the same work for the save benchmark.
//
//   mono Nightfold.exe gen DIR             write every scenario to DIR/<scenario>.t
//   mono Nightfold.exe verify DIR          load DIR/<scenario>.t and compare with the scenario
//   mono Nightfold.exe bench ITERATIONS    time encode and decode of the large player
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;

[assembly: AssemblyVersion("1.0.0.0")]

public enum ActiveType { None = 0, Actived = 1, Done = 2 }

// Catalogue stand-in, the same numbers as the C++ tests' double: quest target = 10 * id,
// animal price = 100 * id.
public static class Catalogue
{
    public static int QuestValue(int questId) { return 10 * questId; }
    public static int AnimalPrice(int animalId) { return 100 * animalId; }
}

[Serializable]
public class PlayerQuestData
{
    public int QuestID { get; set; }
    public ActiveType activeType;
    public int currentValue;
    public int CurrentValue
    {
        get { return currentValue; }
        set { currentValue = Math.Max(0, Math.Min(value, Catalogue.QuestValue(QuestID))); }
    }
    public PlayerQuestData(int questID, int value, ActiveType activeType)
    {
        QuestID = questID;
        CurrentValue = value;
        this.activeType = activeType;
    }
}

[Serializable]
public class PlayerPetData
{
    public int PetID { get; set; }
    public bool isActiveLevelUp;
    public int level;
    public int price;
    public int damageAttack;
    public int Level { get { return level; } set { level = Math.Min(value, 100); } }
    public PlayerPetData(int petID, int price, int damage, bool isActive, int level)
    {
        PetID = petID;
        this.price = price;
        damageAttack = damage;
        isActiveLevelUp = isActive;
        Level = level;
    }
}

[Serializable]
public class PlayerAnimal
{
    public int AnimalID { get; set; }
    public PlayerAnimal(int animalID) { AnimalID = animalID; }
}

[Serializable]
public class PlayerCatchedAnimal
{
    public int AnimalCatchedID { get; set; }
    public PlayerCatchedAnimal(int animalCatchedID) { AnimalCatchedID = animalCatchedID; }
}

[Serializable]
public class PlayerArchivementData
{
    public int currentValue;
    public int level;
    public int ArchivementID { get; set; }
    public int CurrentValue { get { return currentValue; } set { currentValue = Math.Max(0, value); } }
    public PlayerArchivementData(int archivementID, int level, int value)
    {
        ArchivementID = archivementID;
        this.level = level;
        CurrentValue = value;
    }
}

[Serializable]
public class PlayerAnimalPriceData
{
    public int AnimalID { get; set; }
    public bool isActiveAddPrice;
    public int currentPrice;
    public int CurrentPrice
    {
        get { return currentPrice; }
        set { int floor = Catalogue.AnimalPrice(AnimalID); currentPrice = value <= floor ? floor : value; }
    }
    public PlayerAnimalPriceData(int animalID, bool isActiveAddPrice, int value)
    {
        AnimalID = animalID;
        this.isActiveAddPrice = isActiveAddPrice;
        CurrentPrice = value;
    }
}

[Serializable]
public class PlayerData
{
    public int coin;
    public int diamond;
    public int egg;
    public int wool;
    public int milk;
    public int houseLevel;
    public int dayCounting;
    public int mergeCouting;
    public List<PlayerQuestData> questList = new List<PlayerQuestData>();
    public List<PlayerPetData> petList = new List<PlayerPetData>();
    public List<PlayerAnimal> animalList = new List<PlayerAnimal>();
    public List<PlayerCatchedAnimal> animalCatchedList = new List<PlayerCatchedAnimal>();
    public List<PlayerArchivementData> archivementList = new List<PlayerArchivementData>();
    public List<PlayerAnimalPriceData> animalPriceData = new List<PlayerAnimalPriceData>();

    public List<PlayerQuestData> RemovePlayerQuestData(PlayerQuestData record)
    {
        var kept = new List<PlayerQuestData>();
        foreach (var q in questList) if (q.QuestID != record.QuestID) kept.Add(q);
        questList = kept;
        return questList;
    }
    public List<PlayerPetData> RemovePlayerPetData(PlayerPetData record)
    {
        petList.RemoveAll(p => p.PetID == record.PetID);
        return petList;
    }
    public List<PlayerAnimal> RemovePlayerAnimalData(PlayerAnimal record)
    {
        animalList.RemoveAll(a => a.AnimalID == record.AnimalID);
        return animalList;
    }
    public List<PlayerCatchedAnimal> RemovePlayerCatchedAnimalData(PlayerCatchedAnimal record)
    {
        var kept = new List<PlayerCatchedAnimal>();
        bool removed = false;
        foreach (var a in animalCatchedList)
        {
            if (!removed && a.AnimalCatchedID == record.AnimalCatchedID) { removed = true; continue; }
            kept.Add(a);
        }
        animalCatchedList = kept;
        return animalCatchedList;
    }
}

[Serializable]
public class OfflineTime { public string savetime; }

[Serializable]
public class TutorialData { public int tutorialIndex; }

// Not a game record: a class that carries a shared and a null string for the generic reader.
[Serializable]
public class StringTrio { public string first; public string second; public string third; public int count; }

// Not a game record either: one member of every kind the format carries, for the generic reader
// and writer (primitives, arrays of each form, a value type inline and in an array, a cycle).
[Serializable]
public struct Point { public int x; public short y; }

[Serializable]
public class Kinds
{
    public bool b = true; public byte u8 = 200; public sbyte i8 = -5; public char ch = '\u00e9';
    public decimal dec = -12.5m; public double d = 0.25; public float f = -1.5f; public short i16 = -300;
    public ushort u16 = 60000; public uint u32 = 4000000000; public long i64 = -1; public ulong u64 = ulong.MaxValue;
    public TimeSpan ts = TimeSpan.FromMinutes(90);
    public DateTime dt = new DateTime(2026, 12, 23, 1, 2, 3, DateTimeKind.Utc);
    public int[] ints = { 1, 2, 3 };
    public string[] strs = { "a", null, "a" };
    public object[] objs = { 7, "x", null, null, 2.5 };
    public int[,] grid = { { 1, 2, 3 }, { 4, 5, 6 } };
    public int[][] jag = { new[] { 1 }, null, new int[0] };
    public Point p = new Point { x = 3, y = 4 };
    public Point[] points = { new Point { x = 1, y = 2 }, new Point { x = 5, y = 6 } };
    public Kinds self;
    public object boxed = 42;
    public string[] sparse = Sparse();
    public List<string> names = new List<string> { "p", "q" };
    public ActiveType state = ActiveType.Done;
    public object[] boxedStates = { ActiveType.Actived, ActiveType.None };

    static string[] Sparse() { var a = new string[300]; a[299] = "z"; return a; }
}

public static class Scenarios
{
    public static PlayerData NewPlayer()
    {
        var p = new PlayerData();
        p.houseLevel = 1;
        p.dayCounting = 1;
        return p;
    }

    public static PlayerData Large()
    {
        var p = new PlayerData();
        p.coin = 1234567; p.diamond = 890; p.egg = 4321; p.wool = 765; p.milk = 99;
        p.houseLevel = 37; p.dayCounting = 212;
        for (int i = 0; i < 1000; ++i) p.animalList.Add(new PlayerAnimal(1 + i % 12));
        for (int i = 0; i < 500; ++i) p.animalCatchedList.Add(new PlayerCatchedAnimal(1 + (i * 7) % 12));
        for (int i = 1; i <= 3; ++i) p.questList.Add(new PlayerQuestData(i, 3 * i, (ActiveType)(i % 3)));
        for (int i = 1; i <= 20; ++i) p.archivementList.Add(new PlayerArchivementData(i, i % 5, 17 * i));
        for (int i = 1; i <= 11; ++i) p.animalPriceData.Add(new PlayerAnimalPriceData(i, i % 2 == 0, 150 * i));
        for (int i = 1; i <= 3; ++i) p.petList.Add(new PlayerPetData(i, 500 * i, 3 + i, i != 2, 10 * i));
        return p;
    }

    public static PlayerData EmptyLists()
    {
        var p = new PlayerData();
        p.coin = -5; p.diamond = int.MaxValue; p.egg = int.MinValue;
        return p;
    }

    public static PlayerData AtCapacity()
    {
        var p = NewPlayer();
        for (int i = 0; i < 4; ++i) p.animalList.Add(new PlayerAnimal(i + 1));
        for (int i = 0; i < 8; ++i) p.animalCatchedList.Add(new PlayerCatchedAnimal(i + 1));
        for (int i = 1; i <= 3; ++i) p.questList.Add(new PlayerQuestData(i, 0, ActiveType.None));
        p.questList.Add(new PlayerQuestData(4, 1, ActiveType.Done));
        return p;
    }

    public static PlayerData QuestAboveTarget()
    {
        var p = NewPlayer();
        var q = new PlayerQuestData(2, 5, ActiveType.Actived);
        q.currentValue = 500;   // above the target of 20, as an older catalogue could leave it
        p.questList.Add(q);
        var a = new PlayerArchivementData(3, 1, 0);
        a.currentValue = -7;
        p.archivementList.Add(a);
        var price = new PlayerAnimalPriceData(4, true, 0);
        price.currentPrice = 1;
        p.animalPriceData.Add(price);
        var pet = new PlayerPetData(1, 10, 2, true, 1);
        pet.level = 150;
        p.petList.Add(pet);
        return p;
    }

    // A fixed sequence of list operations, repeated step for step by the C++ tests.
    public static PlayerData Operations()
    {
        var p = NewPlayer();
        foreach (int id in new[] { 1, 2, 3, 2, 5 }) p.questList.Add(new PlayerQuestData(id, id * 4, ActiveType.Actived));
        p.RemovePlayerQuestData(new PlayerQuestData(2, 0, ActiveType.None));
        foreach (int id in new[] { 5, 5, 6, 7, 5 }) p.animalCatchedList.Add(new PlayerCatchedAnimal(id));
        p.RemovePlayerCatchedAnimalData(new PlayerCatchedAnimal(5));
        for (int i = 0; i < 6; ++i) p.petList.Add(new PlayerPetData(i % 3, 20, 1, true, 150));
        p.RemovePlayerPetData(new PlayerPetData(1, 0, 0, false, 0));
        p.RemovePlayerPetData(new PlayerPetData(9, 0, 0, false, 0));
        for (int i = 0; i < 9; ++i) p.animalList.Add(new PlayerAnimal(i % 4));
        p.RemovePlayerAnimalData(new PlayerAnimal(0));
        p.RemovePlayerAnimalData(new PlayerAnimal(3));
        for (int i = 1; i <= 5; ++i) p.archivementList.Add(new PlayerArchivementData(i, 0, -i));
        for (int i = 1; i <= 2; ++i) p.animalPriceData.Add(new PlayerAnimalPriceData(i, false, 10));
        return p;
    }

    public static OfflineTime TimeNull() { return new OfflineTime(); }
    public static OfflineTime TimeSet() { var t = new OfflineTime(); t.savetime = "12/23/2026 01:02:03"; return t; }
    public static TutorialData TutorialNew() { return new TutorialData(); }
    public static TutorialData TutorialDone() { var t = new TutorialData(); t.tutorialIndex = 8; return t; }

    public static StringTrio Strings()
    {
        var shared = new string('e', 3) + "gg \u00e9\u4e2d";   // built at run time, so not interned
        var t = new StringTrio();
        t.first = shared; t.second = shared; t.third = null; t.count = 3;
        return t;
    }

    public static Dictionary<string, Func<object>> All()
    {
        return new Dictionary<string, Func<object>> {
            { "new_player", () => NewPlayer() },
            { "large_player", () => Large() },
            { "empty_lists", () => EmptyLists() },
            { "at_capacity", () => AtCapacity() },
            { "quest_above_target", () => QuestAboveTarget() },
            { "operations", () => Operations() },
            { "time_null", () => TimeNull() },
            { "time_set", () => TimeSet() },
            { "tutorial_new", () => TutorialNew() },
            { "tutorial_done", () => TutorialDone() },
            { "strings", () => Strings() },
            { "kinds", () => { var k = new Kinds(); k.self = k; return k; } },
        };
    }
}

public static class Peer
{
    // Deep comparison of every field, private ones included (a list's _items, _size, _version).
    static string Compare(object expected, object actual, string path)
    {
        if (expected == null || actual == null)
            return (expected == null && actual == null) ? null : path + ": one side is null";
        var type = expected.GetType();
        if (type != actual.GetType()) return path + ": type " + actual.GetType() + " instead of " + type;
        if (type.IsPrimitive || type.IsEnum || type == typeof(string))
            return expected.Equals(actual) ? null : path + ": " + actual + " instead of " + expected;
        if (type.IsArray)
        {
            var ea = (Array)expected; var aa = (Array)actual;
            if (ea.Length != aa.Length) return path + ": length " + aa.Length + " instead of " + ea.Length;
            for (int i = 0; i < ea.Length; ++i)
            {
                var r = Compare(ea.GetValue(i), aa.GetValue(i), path + "[" + i + "]");
                if (r != null) return r;
            }
            return null;
        }
        for (var t = type; t != null && t != typeof(object); t = t.BaseType)
        {
            foreach (var f in t.GetFields(BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly))
            {
                if (f.IsNotSerialized) continue;
                var r = Compare(f.GetValue(expected), f.GetValue(actual), path + "." + f.Name);
                if (r != null) return r;
            }
        }
        return null;
    }

    public static int Main(string[] args)
    {
        if (args.Length < 2) { Console.Error.WriteLine("usage: gen DIR | verify DIR | bench N"); return 1; }
        var formatter = new BinaryFormatter();
        if (args[0] == "gen")
        {
            Directory.CreateDirectory(args[1]);
            foreach (var kv in Scenarios.All())
                using (var f = File.Create(Path.Combine(args[1], kv.Key + ".t")))
                    formatter.Serialize(f, kv.Value());
            return 0;
        }
        if (args[0] == "verify")
        {
            int failures = 0, checkedFiles = 0;
            foreach (var kv in Scenarios.All())
            {
                var file = Path.Combine(args[1], kv.Key + ".t");
                if (!File.Exists(file)) continue;
                ++checkedFiles;
                try
                {
                    object loaded;
                    using (var f = File.OpenRead(file)) loaded = formatter.Deserialize(f);
                    var r = Compare(kv.Value(), loaded, kv.Key);
                    if (r != null) { Console.WriteLine("MISMATCH " + r); ++failures; }
                    else Console.WriteLine("OK " + kv.Key);
                }
                catch (Exception e) { Console.WriteLine("ERROR " + kv.Key + ": " + e.Message); ++failures; }
            }
            if (checkedFiles == 0) { Console.WriteLine("ERROR no files"); return 1; }
            return failures == 0 ? 0 : 1;
        }
        if (args[0] == "bench")
        {
            int n = int.Parse(args[1]);
            var player = Scenarios.Large();
            byte[] bytes = null;
            for (int i = 0; i < 20; ++i)   // warm the JIT
            {
                var ms = new MemoryStream(); formatter.Serialize(ms, player); bytes = ms.ToArray();
                formatter.Deserialize(new MemoryStream(bytes));
            }
            var sw = System.Diagnostics.Stopwatch.StartNew();
            for (int i = 0; i < n; ++i) { var ms = new MemoryStream(); formatter.Serialize(ms, player); bytes = ms.ToArray(); }
            double encode = sw.Elapsed.TotalMilliseconds * 1000.0 / n;
            sw.Restart();
            for (int i = 0; i < n; ++i) formatter.Deserialize(new MemoryStream(bytes));
            double decode = sw.Elapsed.TotalMilliseconds * 1000.0 / n;
            Console.WriteLine("encode_us " + encode.ToString(System.Globalization.CultureInfo.InvariantCulture));
            Console.WriteLine("decode_us " + decode.ToString(System.Globalization.CultureInfo.InvariantCulture));
            Console.WriteLine("bytes " + bytes.Length);
            return 0;
        }
        Console.Error.WriteLine("unknown command " + args[0]);
        return 1;
    }
}
