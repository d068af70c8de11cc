#!/usr/bin/perl
# The independent reader for the compound index tests: walks one tag of a .cdx with Debian's
# XBase::cdx and answers soft seeks.
# Usage: cdx_xbase_read.pl FILE TAG TYPE [SEEK...]
#   TYPE C: keys printed and seek values given as hex of the key without trailing blanks.
#   TYPE N: numbers (dates as Julian day numbers), printed with %.17g.
use strict;
use warnings;
use XBase::Index;

my ($file, $tag, $type, @seeks) = @ARGV;
my $index = XBase::Index->new($file, tag => $tag, type => $type)
    or die XBase::Index->errstr;

sub show {
    my ($key) = @_;
    return $type eq 'N' ? sprintf("%.17g", $key) : unpack("H*", $key);
}

$index->prepare_select;
while (my ($key, $recno) = $index->fetch) {
    print show($key), " $recno\n";
}
for my $seek (@seeks) {
    $index->prepare_select_eq($type eq 'N' ? $seek + 0 : pack("H*", $seek));
    my ($key, $recno) = $index->fetch;
    print "SEEK ", (defined $recno ? show($key) . " $recno" : "EOF"), "\n";
}
