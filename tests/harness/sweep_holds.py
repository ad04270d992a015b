"""What every run of a sweep must leave, whatever call of the program's was
made to fail: the sweep of the system's calls on Linux
(faults/posix/failure_sweep_test.py) and that of the imported functions on
Windows (faults/windows/import_sweep_test.py) hold their runs to it alike.
"""
from renban_texts import LINE_BREAK, text

# A list that a run finds in place of uho.txt, and that a run which writes
# no list of its own must leave as it was.
EARLIER_LIST = b"http://example.com/old.jpg" + LINE_BREAK


def check_every_run(test, run, whole_list, earlier_list=False, cut_failed=False,
                    list_write_failed=False):
    """The run (its `errors`, `status`, `screen` and `listed`, None where
    there is no uho.txt) ended by itself with status 1 and nothing on
    standard error. uho.txt is left as it was where the run found
    EARLIER_LIST (`earlier_list`), else holds whole lines that begin
    `whole_list`, the run's whole list (or what arrived, where the cut back
    to whole lines after a failed write failed as well: `cut_failed`). The
    done text never shows over an incomplete list, and a failed write or
    close of the list (`list_write_failed`) shows the write-failure text."""
    test.assertEqual(run.errors, "", "standard error")
    test.assertEqual(run.status, 1)
    done = text("TEXT_DONE") in run.screen
    if earlier_list:
        test.assertEqual(run.listed, EARLIER_LIST, "the earlier list is left as it was")
    elif run.listed is not None:
        test.assertTrue(whole_list.startswith(run.listed), "the list is not the run's")
        if not cut_failed:
            test.assertTrue(run.listed == b"" or run.listed.endswith(LINE_BREAK),
                            "the list ends inside a line")
    if done:
        test.assertTrue(run.listed == whole_list, "done over an incomplete list")
    if list_write_failed:
        test.assertTrue(text("TEXT_WRITE_FAILED") in run.screen and not done,
                        "a failed write or close of the list must show the write-failure text")
