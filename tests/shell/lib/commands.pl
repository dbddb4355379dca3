#!/usr/bin/perl
# Prints the names of the commands that shell scripts call, one "NAME FILE:LINE" a line:
# every word in a command's place (a line's first, after | || && ; & ( $( ` { ! and after
# if, then, do, ...), also inside double-quoted $( ) and in the text of sh -c, bash -c and
# trap. Words that hold $ or / (a path or a variable) are not looked up on PATH and are
# left out, as are assignments, redirections, function definitions, for lists, case
# patterns and the operands of [[ ]]. Wrappers (exec, env, timeout, xargs, the tests'
# poll, ...) give their command's name instead. Which of the names are builtins or the
# scripts' own functions is for the caller to tell.
#   commands.pl FILE...
use strict;
use warnings;

my %keyword = map { $_ => 1 } qw(if then else elif fi do done while until for in case esac
  function select time { } ! coproc);
# Wrappers, with how many words after their options they take before the command.
my %wrapper = (exec => 0, env => 0, nice => 0, nohup => 0, setsid => 0, xargs => 0,
  sudo => 0, timeout => 1, taskset => 1, poll => 1, '$SUDO' => 0);

my ($file, @out);

# Reads a word from $$s at $$i: returns its text (quotes kept) and whether a $ or a / in
# it makes it no name to look up. Nested $( ) inside it are parsed as commands of their own.
sub word {
  my ($s, $i, $line) = @_;
  my $text = '';
  while ($$i < length $$s) {
    my $c = substr $$s, $$i, 1;
    # An array assignment: NAME=( ... ) is one word.
    if ($c eq '(' && $text =~ /^[A-Za-z_]\w*\+?=$/) { $text .= balanced($s, $i, '(', ')'); next; }
    last if $c =~ /[\s;&|()<>`]/;
    if ($c eq '\\') { $text .= substr $$s, $$i, 2; $$i += 2; next; }
    if ($c eq "'") {
      my $end = index $$s, "'", $$i + 1;
      $end = length $$s if $end < 0;
      $text .= substr $$s, $$i, $end - $$i + 1;
      $$i = $end + 1;
      next;
    }
    if ($c eq '"') {
      $text .= '"';
      $$i++;
      while ($$i < length $$s) {
        my $d = substr $$s, $$i, 1;
        if ($d eq '\\') { $text .= substr $$s, $$i, 2; $$i += 2; next; }
        if ($d eq '"') { $$i++; last; }
        if (substr($$s, $$i, 2) eq '$(' && substr($$s, $$i, 3) ne '$((') {
          $$i += 2;
          commands($s, $i, $line, ')');
          $text .= '$()';
          next;
        }
        if ($d eq '`') { $$i++; commands($s, $i, $line, '`'); $text .= '$()'; next; }
        $text .= $d;
        $$i++;
      }
      $text .= '"';
      next;
    }
    if ($c eq '$') {
      my $two = substr $$s, $$i, 2;
      if (substr($$s, $$i, 3) eq '$((') { $text .= '$' . balanced($s, $i, '(', ')'); next; }
      if ($two eq '$(') { $$i += 2; commands($s, $i, $line, ')'); $text .= '$()'; next; }
      if ($two eq '${') { $$i++; $text .= '$' . balanced($s, $i, '{', '}'); next; }
    }
    $text .= $c;
    $$i++;
  }
  return $text;
}

# Skips a balanced OPEN ... CLOSE group starting at $$i; returns its text.
sub balanced {
  my ($s, $i, $open, $close) = @_;
  my ($depth, $start) = (0, $$i);
  while ($$i < length $$s) {
    my $c = substr $$s, $$i++, 1;
    $depth++ if $c eq $open;
    last if $c eq $close && --$depth == 0;
  }
  return substr $$s, $start, $$i - $start;
}

sub unquote { my $w = shift; $w =~ s/^'(.*)'$/$1/s or $w =~ s/^"(.*)"$/$1/s; return $w; }

# The line number of offset $i in $$s.
sub line_of { my ($s, $i) = @_; return 1 + (substr($$s, 0, $i) =~ tr/\n//); }

# Parses commands from $$s at $$i until END (a closing character, or '' for the end).
sub commands {
  my ($s, $i, $line, $end) = @_;
  my @words;          # the words of the current simple command
  my @case;           # open case statements: 1 while reading patterns
  my $skip_until = '';  # for lists and [[ ]]: words up to this one are operands
  my @heredocs;        # tags of here-documents whose bodies start on the next line
  my $at = 0;          # where the current command's first word is
  my $finish = sub {
    my $w = 0;
    while ($w < @words) {
      my $name = $words[$w];
      if ($name =~ /^[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])?\+?=/) { $w++; next; }  # assignment
      if ($keyword{$name}) { $w++; next; }
      if (exists $wrapper{$name}) {
        $w++;
        while ($w < @words && ($words[$w] =~ /^-/ || $words[$w] =~ /^[A-Za-z_]\w*=/)) {
          $w++ if $name eq 'env' && $words[$w] eq '-u';  # env -u NAME
          $w++;
        }
        $w += $wrapper{$name};
        next;
      }
      if ($name eq 'command' && $w + 1 < @words && $words[$w + 1] =~ /^-[vV]$/) { last; }
      if ($name eq 'command' || $name eq 'builtin') { $w++; next; }
      if ($name =~ /^(sh|bash)$/ && $w + 2 < @words && $words[$w + 1] eq '-c') {
        my $where = $line + line_of($s, $at) - 1;
        push @out, [$name, $where];
        my $text = unquote($words[$w + 2]);
        my $j = 0;
        commands(\$text, \$j, $line + line_of($s, $at) - 1, '');
        last;
      }
      if ($name eq 'trap' && $w + 1 < @words) {
        my $text = unquote($words[$w + 1]);
        my $j = 0;
        commands(\$text, \$j, $line + line_of($s, $at) - 1, '');
        last;
      }
      last if $name =~ m{[\$/"'`\\]} || $name eq '';
      push @out, [$name, $line + line_of($s, $at) - 1];
      last;
    }
    @words = ();
  };
  while ($$i < length $$s) {
    my $c = substr $$s, $$i, 1;
    if ($end ne '' && $c eq $end) { $$i++; $finish->(); return; }
    if ($c eq '(' && !@words && substr($$s, $$i, 2) eq '((') { balanced($s, $i, '(', ')'); next; }
    if ($c eq "\n" || $c eq ';' || $c eq '&' || $c eq '|' || $c eq '(' || $c eq ')' || $c eq '`') {
      $$i++;
      if ($c eq "\n" && @heredocs) {
        for my $tag (@heredocs) {
          pos($$s) = $$i;
          $$i = $$s =~ /^[ \t]*\Q$tag\E[ \t]*(\n|\z)/mgc ? pos($$s) : length $$s;
        }
        @heredocs = ();
      }
      if ($c eq ';' && substr($$s, $$i, 1) eq ';') {  # ;; ends a case branch
        $$i++;
        $finish->();
        $case[-1] = 1 if @case;
        next;
      }
      if ($c eq ')' && @case && $case[-1]) { @words = (); $case[-1] = 0; next; }
      if ($c eq '`') { $finish->(); commands($s, $i, $line, '`'); next; }
      $finish->() unless $skip_until && $c eq "\n" && $skip_until eq ']]';
      if ($skip_until eq 'do' && ($c eq "\n" || $c eq ';')) { $skip_until = ''; }
      next;
    }
    if ($c =~ /\s/) { $$i++; next; }
    if ($c eq '\\' && substr($$s, $$i + 1, 1) eq "\n") { $$i += 2; next; }
    if ($c eq '#' ) { my $nl = index $$s, "\n", $$i; $$i = $nl < 0 ? length $$s : $nl; next; }
    if ($c eq '<' || $c eq '>') {
      # A redirection: the operator, then its target word (not a command).
      if (substr($$s, $$i, 2) eq '<<' && substr($$s, $$i, 3) ne '<<<') {
        # A here-document: its body, from the next line to the closing tag, is data.
        $$i += 2;
        $$i++ if substr($$s, $$i, 1) eq '-';
        $$i++ while substr($$s, $$i, 1) =~ /[ \t]/;
        push @heredocs, unquote(word($s, $i, $line));
        next;
      }
      $$i++ while substr($$s, $$i, 1) =~ /[<>&|]/;
      $$i++ while substr($$s, $$i, 1) =~ /[ \t]/;
      word($s, $i, $line);
      next;
    }
    my $w = word($s, $i, $line);
    next if $w eq '';
    if ($w =~ /^\d+$/ && substr($$s, $$i, 1) =~ /[<>]/) { next; }  # 2> and the like
    if ($skip_until) {
      if ($w eq $skip_until) {
        $skip_until = '';
        @words = () if $w eq ']]';
        @words = ('do') if $w eq 'do';
      }
      next;
    }
    if (!@words) {
      if ($w eq 'for' || $w eq 'select') { $skip_until = 'do'; next; }
      if ($w eq '[[') { $skip_until = ']]'; next; }
      if ($w eq 'case') { push @case, -1; next; }
      if ($w eq 'esac') { pop @case; next; }
      if (@case && $case[-1] == 1) { next; }  # a pattern, up to its )
      if ($w eq 'function') { word($s, $i, $line); next; }
      if (substr($$s, $$i, 2) eq '()') { $$i += 2; next; }  # NAME() { ... }
    }
    if (@case && $case[-1] == -1 && $w eq 'in') { $case[-1] = 1; @words = (); next; }
    next if @case && $case[-1] == -1;
    $at = $$i if !@words;
    push @words, $w;
    # After a keyword that starts a command list, the next word is a command.
    if (@words == 1 && $keyword{$w} && $w !~ /^(in|for|case|function|select)$/) { @words = (); }
  }
  $finish->();
}

for $file (@ARGV) {
  open my $fh, '<', $file or die "$file: $!\n";
  local $/;
  my $text = <$fh>;
  close $fh;
  @out = ();
  my $i = 0;
  commands(\$text, \$i, 1, '');
  print "$_->[0] $file:$_->[1]\n" for @out;
}
