// Every row of the shared table of cases through the C# host, once on one
// thread and again on several threads at once, each checking its own
// sentences; then the filing type names and the null income.
//
//   mono dotnet_cases_test.exe tests/data/cases.tsv
//
// Exits with 0 only when every check passed.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;
using System.Threading;
using Levorant;

internal static class CasesTableTest
{
    private sealed class Case
    {
        public int Line;
        public int FilingType;
        public string Income;  // null for a null income
        public string Expected;
    }

    private static int passed;
    private static int failed;

    private static int Main(string[] args)
    {
        if (args.Length != 1)
        {
            Console.Error.WriteLine("usage: dotnet_cases_test CASES.TSV");
            return 2;
        }
        List<Case> cases = ReadCases(args[0]);
        if (cases.Count == 0) Fail("the table holds no case");

        foreach (Case c in cases)
        {
            Check("cases.tsv:" + c.Line, TaxEstimator.Estimate(c.FilingType, c.Income), c.Expected);
        }
        const int threadCount = 8, rounds = 20;
        CheckThreads(cases, threadCount, rounds);

        const string jointly = "The income taxes on a yearly income of $100000.00 is $22000.00 with a 22.00 % tax bracket rate.";
        Check("FilingType.MarriedJointly", TaxEstimator.Estimate(FilingType.MarriedJointly, "100000"), jointly);
        Check("null income", TaxEstimator.Estimate(FilingType.Single, null), "No yearly income was given.");

        Console.WriteLine("{0} rows of the table, then again on {1} threads at once ({2} rounds each)",
                          cases.Count, threadCount, rounds);
        Console.WriteLine("{0} passed, {1} failed", passed, failed);
        return failed == 0 ? 0 : 1;
    }

    private static void Check(string what, string actual, string expected)
    {
        if (actual == expected)
        {
            ++passed;
            return;
        }
        Fail(what + ":\n  got      " + (actual ?? "(null)") + "\n  expected " + expected);
    }

    private static void Fail(string message)
    {
        ++failed;
        Console.WriteLine("FAILED " + message);
    }

    // Each thread runs its own share of the table over and over, counting
    // its wrong sentences; the counts are checked once all have joined.
    private static void CheckThreads(List<Case> cases, int threadCount, int rounds)
    {
        var wrong = new int[threadCount];
        var threads = new Thread[threadCount];
        using (var start = new Barrier(threadCount))
        {
            for (int t = 0; t < threadCount; ++t)
            {
                int index = t;
                threads[t] = new Thread(() =>
                {
                    start.SignalAndWait();
                    for (int round = 0; round < rounds; ++round)
                    {
                        for (int i = index; i < cases.Count; i += threadCount)
                        {
                            Case c = cases[i];
                            if (TaxEstimator.Estimate(c.FilingType, c.Income) != c.Expected) ++wrong[index];
                        }
                    }
                });
                threads[t].Start();
            }
            foreach (Thread thread in threads) thread.Join();
        }
        for (int t = 0; t < threadCount; ++t)
        {
            Check("thread " + t + ": wrong sentences", wrong[t].ToString(CultureInfo.InvariantCulture), "0");
        }
    }

    // The table's format is described at its top: three TAB-separated fields
    // (filing type, escaped income, sentence) per line; '#' starts a comment.
    private static List<Case> ReadCases(string path)
    {
        var cases = new List<Case>();
        string[] lines = File.ReadAllText(path, Encoding.ASCII).Split('\n');
        for (int i = 0; i < lines.Length; ++i)
        {
            string line = lines[i];
            if (line.Length == 0 || line[0] == '#') continue;
            string[] fields = line.Split(new[] { '\t' }, 3);
            int filingType;
            string income;
            if (fields.Length != 3 ||
                !int.TryParse(fields[0], NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out filingType) ||
                !TryUnescape(fields[1], out income))
            {
                Fail("cases.tsv:" + (i + 1) + ": malformed line");
                continue;
            }
            cases.Add(new Case { Line = i + 1, FilingType = filingType, Income = income, Expected = fields[2] });
        }
        return cases;
    }

    // Unescapes an income field into its UTF-16 code units (lone surrogates
    // included); \N is a null income.
    private static bool TryUnescape(string field, out string income)
    {
        income = null;
        if (field == "\\N") return true;
        var text = new StringBuilder(field.Length);
        for (int i = 0; i < field.Length; ++i)
        {
            char c = field[i];
            if (c != '\\')
            {
                text.Append(c);
                continue;
            }
            if (++i == field.Length) return false;
            switch (field[i])
            {
                case '\\': text.Append('\\'); break;
                case 't': text.Append('\t'); break;
                case 'n': text.Append('\n'); break;
                case 'r': text.Append('\r'); break;
                case 'v': text.Append('\v'); break;
                case 'f': text.Append('\f'); break;
                case 'u':
                    ushort unit;
                    if (i + 4 >= field.Length ||
                        !ushort.TryParse(field.Substring(i + 1, 4), NumberStyles.AllowHexSpecifier,
                                         CultureInfo.InvariantCulture, out unit))
                    {
                        return false;
                    }
                    text.Append((char)unit);
                    i += 4;
                    break;
                default: return false;
            }
        }
        income = text.ToString();
        return true;
    }
}
