/*
 * The raw elapsed time of an entry posted by the quick timer, in minutes (seconds as a fraction),
 * kept beside its billed hours (TIMEW) so the office can see what rounding to the billing
 * increment did. NULL for entries typed by hand.
 */
ALTER TABLE TIMEENTRIES ADD ELAPSEDMINUTES NUMERIC(18,2);
